#include "DBEngine.h"

#include "Connection.h"

#include <sqlite3.h>

namespace dao {

DBEngine::DBEngine()
{
    // The allocation statistics take a global lock on every allocation; nothing reads them.
    // Refused (and harmless) when something in the process started the engine already.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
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
