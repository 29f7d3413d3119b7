/*
 * Opens record sets and runs transactions over one shared connection, whose pointer doubles as the
 * open flag: Close empties it, and later calls raise ErrObjectClosed, except Name, which returns
 * an empty string.
 */
#include "Database.h"

#include "Connection.h"
#include "DaoError.h"
#include "Statement.h"

#include <sqlite3.h>

namespace dao {

Database::Database(std::shared_ptr<Connection> connection)
    : m_connection(std::move(connection))
{
}

Database::~Database() = default;

std::unique_ptr<Recordset> Database::OpenRecordset(const QString &query, int type,
                                                   const QVariantList &parameters)
{
    if (!m_connection)
        raise(ErrObjectClosed, QStringLiteral("Object invalid or no longer set."));
    if (type != dbOpenDynaset)
        raise(ErrEngine, QStringLiteral("Invalid argument."));
    return std::make_unique<Recordset>(m_connection, query, parameters);
}

void Database::Close()
{
    m_connection.reset();
}

void Database::BeginTrans()
{
    run(QStringLiteral("BEGIN"));
    // run has already raised if the database is closed, so the pointer is set here.
    m_connection->beganTransaction();
}

void Database::CommitTrans()
{
    // Autocommit is on exactly when no transaction is open. A closed database skips this test, so
    // run reports 3420 rather than 3034.
    if (m_connection && sqlite3_get_autocommit(m_connection->handle()))
        noTransaction();
    run(QStringLiteral("COMMIT"));
}

void Database::Rollback()
{
    // SQLite rolls back by itself after some errors, such as a full disk; a Rollback after that
    // raises 3034.
    if (m_connection && sqlite3_get_autocommit(m_connection->handle()))
        noTransaction();
    run(QStringLiteral("ROLLBACK"));
}

void Database::run(const QString &sql)
{
    if (!m_connection)
        raise(ErrObjectClosed, QStringLiteral("Object invalid or no longer set."));
    Statement statement(m_connection->handle(), sql);
    statement.step();
}

void Database::noTransaction()
{
    raise(ErrNoTransaction, QStringLiteral("You tried to commit or rollback a transaction "
                                           "without first beginning a transaction."));
}

QString Database::Name() const
{
    return m_connection ? m_connection->path() : QString();
}

} // namespace dao
