/*
 * Hands out record sets on a shared connection. Closing only drops this object's share, so later
 * opens fail and the name turns empty, while existing record sets go on working.
 */
#include "Database.h"

#include "Connection.h"
#include "DaoError.h"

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
    // Dynaset is the one type supported; others raise an error.
    if (type != dbOpenDynaset)
        raise(ErrEngine, QStringLiteral("Invalid argument."));
    return std::make_unique<Recordset>(m_connection, query, parameters);
}

void Database::Close()
{
    m_connection.reset();
}

QString Database::Name() const
{
    return m_connection ? m_connection->path() : QString();
}

} // namespace dao
