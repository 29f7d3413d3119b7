#include "Connection.h"

#include "DaoError.h"
#include "LikePattern.h"
#include "Statement.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace dao {

namespace {
// Another window may be writing the same file; wait a little for its lock before failing.
constexpr int kBusyTimeoutMs = 2000;
} // namespace

Connection::Connection(const QString &path)
{
    const QFileInfo info(path);
    // An absolute path never reads as a "file:" address.
    m_path = info.absoluteFilePath();
    if (!info.isFile())
        raise(ErrFileNotFound, QStringLiteral("Could not find file '%1'.").arg(path));

    const QByteArray name = QFile::encodeName(m_path);
    sqlite3 *db = nullptr;
    // The engine hands out a handle even when the open fails; it carries the error text.
    // A connection stays on the thread that opened it, so it needs no lock of its own: the
    // lock taken on every call into the engine cost as much as reading a row.
    const int rc = sqlite3_open_v2(name.constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    m_db.reset(db);
    if (rc != SQLITE_OK) {
        const QString text =
            db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        raise(ErrFileNotFound, QStringLiteral("Could not open file '%1': %2").arg(path, text));
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // A misspelt "name" must be an error, never a string literal.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    LikePattern::registerFunction(db);
    // SQLite reads the header lazily; read the schema now so that a file that is not a
    // database fails here.
    Statement probe(db, QStringLiteral("SELECT count(*) FROM sqlite_schema"));
    probe.step();
    // Pages are read, not mapped: a search touches one row here and one there all over a
    // large file, and a mapping then costs a fault for every few pages and as much again to
    // take down when the file closes after each command.
}

Connection::~Connection() = default;

void Connection::Close::operator()(sqlite3 *db) const
{
    // A statement still open keeps the file open until it is finalised, where a plain close
    // would fail and leave it open.
    sqlite3_close_v2(db);
}

} // namespace dao
