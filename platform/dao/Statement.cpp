/*
 * Carries one SQLite statement from prepare to finalize and converts values between QVariant and
 * SQLite's storage classes. The calls go in a fixed order: bind the parameters, step, read columns
 * while step returns true, then reset before binding again. SQLite failures in preparing, binding
 * and stepping are raised as errors.
 */
#include "Statement.h"

#include "DaoError.h"

#include <sqlite3.h>

namespace dao {

Statement::Statement(sqlite3 *db, const QString &sql)
    : m_db(db)
{
    const QByteArray text = sql.toUtf8();
    // On failure SQLite sets m_stmt to null, so nothing is left to finalize when the constructor
    // throws.
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK)
        raiseEngineError(db);
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::bind(int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    if (value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite take its own copy; bytes is gone before step runs.
            rc = sqlite3_bind_blob64(m_stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                     SQLITE_TRANSIENT);
            break;
        }
        // Other types, dates included, are stored as the text QVariant::toString gives.
        default: {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text64(m_stmt, index, text.constData(), sqlite3_uint64(text.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        raiseEngineError(m_db);
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The error text belongs to the failed step; take it before the reset.
    const int code = sqlite3_extended_errcode(m_db);
    const QString text = QString::fromUtf8(sqlite3_errmsg(m_db));
    sqlite3_reset(m_stmt);
    raiseEngineError(code, text);
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    // sqlite3_reset keeps the bound values, so they are cleared separately; parameters not bound
    // again are then NULL.
    sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QVariant Statement::column(int index) const
{
    // The type is that of this value, not of the column's declaration, as SQLite can store
    // different types in one column.
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, index));
    case SQLITE_BLOB: {
        const void *data = sqlite3_column_blob(m_stmt, index);
        return QVariant(
            QByteArray(static_cast<const char *>(data), sqlite3_column_bytes(m_stmt, index)));
    }
    case SQLITE_TEXT: {
        // The text is fetched before its byte count, so the count is for the UTF-8 form.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, index));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, index)));
    }
    default:
        return QVariant();
    }
}

qint64 Statement::columnInt64(int index) const
{
    // SQLite converts here without a type check, and NULL reads as 0.
    return sqlite3_column_int64(m_stmt, index);
}

} // namespace dao
