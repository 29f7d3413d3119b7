#pragma once

#include <QString>

struct sqlite3;

namespace dao {

// The engine's error numbers that this layer raises.
enum ErrorNumber : int {
    ErrEngine = 3000,
    ErrUpdateWithoutAddNew = 3020,
    ErrNoCurrentRecord = 3021,
    ErrDuplicateValue = 3022,
    ErrFileNotFound = 3024,
    ErrNoTransaction = 3034,
    ErrSyntax = 3075,
    ErrTableNotFound = 3078,
    ErrInvalidBookmark = 3159,
    ErrFieldNotUpdatable = 3164,
    ErrRecordDeleted = 3167,
    ErrLocked = 3260,
    ErrItemNotFound = 3265,
    ErrValidationRule = 3316,
    ErrUnrecognizedFormat = 3343,
    ErrObjectClosed = 3420,
};

// Throws rt::RuntimeError with the number and description.
[[noreturn]] void raise(int number, const QString &description);

// Throws the connection's last error with the engine's own text.
[[noreturn]] void raiseEngineError(sqlite3 *db);
[[noreturn]] void raiseEngineError(int extendedCode, const QString &text);

} // namespace dao
