#pragma once

#include "Database.h"

#include <QString>

#include <memory>

namespace dao {

// The one data-access engine of the program, created on the first database use.
class DBEngine
{
public:
    static DBEngine &instance();

    // Opens an existing file shared, for reading and writing; a missing file is an error.
    std::unique_ptr<Database> OpenDatabase(const QString &path);

private:
    DBEngine();
};

} // namespace dao
