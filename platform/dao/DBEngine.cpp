/*
 * Opens database files: each call makes a new connection, owned by the returned Database, and
 * errors from opening pass through to the caller.
 */
#include "DBEngine.h"

#include "Connection.h"

#include <sqlite3.h>

namespace dao {

DBEngine::DBEngine()
{
    sqlite3_initialize();
}

DBEngine &DBEngine::instance()
{
    static DBEngine engine;
    return engine;
}

std::unique_ptr<Database> DBEngine::OpenDatabase(const QString &path)
{
    return std::make_unique<Database>(std::make_shared<Connection>(path));
}

} // namespace dao
