/*
 * Translates SQLite failures into the numbered runtime errors that callers of this layer catch;
 * the raising functions all end in the same throw.
 */
#include "DaoError.h"

#include "RuntimeError.h"

#include <sqlite3.h>

namespace dao {

void raise(int number, const QString &description)
{
    throw rt::RuntimeError(number, description.toStdString());
}

void raiseEngineError(sqlite3 *db)
{
    raiseEngineError(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
}

void raiseEngineError(int code, const QString &text)
{
    // Extended codes keep the general code in the low byte: a unique violation is 2067, and 2067 &
    // 0xff is 19, the general constraint code. The exact tests must therefore come first.
    int number = ErrEngine;
    if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY)
        number = ErrDuplicateValue;
    else if ((code & 0xff) == SQLITE_CONSTRAINT)
        number = ErrValidationRule;
    else if ((code & 0xff) == SQLITE_NOTADB)
        number = ErrUnrecognizedFormat;
    else if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED)
        number = ErrLocked;
    else if ((code & 0xff) == SQLITE_ERROR && text.startsWith(QLatin1String("no such table")))
        number = ErrTableNotFound;
    raise(number, text);
}

} // namespace dao
