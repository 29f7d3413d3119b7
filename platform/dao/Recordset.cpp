/*
 * Walks a query's rows by holding their rowids in m_keys and looking values up by key. The
 * constructor prepares m_fetch and the field list, then runKeyQuery fills the keys, as Requery
 * does again later. A read goes through fieldValue, which prefers the pending buffer, then values
 * read along with the keys, then the one-row cache or m_fetch. AddNew or Edit has to come before
 * setFieldValue, and Update writes the changed fields; a successful move before Update discards
 * them. Close lets go of the connection, and checkOpen tests for that.
 */
#include "Recordset.h"

#include "Connection.h"
#include "DaoError.h"
#include "Statement.h"
#include "TextIndex.h"

#include <QScopeGuard>

#include <sqlite3.h>

#include <algorithm>

namespace dao {

namespace {

[[noreturn]] void noCurrentRecord()
{
    raise(ErrNoCurrentRecord, QStringLiteral("No current record."));
}

// The type code for a column's declared type, by the same rules SQLite uses for affinity.
int typeCode(const char *declared)
{
    // The order of the tests decides: LONGTEXT also contains TEXT, and LONGBINARY also contains
    // BINARY, so the longer names come first. VARCHAR(20) has no INT and gives dbText, BIGINT
    // gives dbLong. A computed column has no declared type; its null becomes an empty string and
    // ends as dbBinary.
    const QString type = QString::fromUtf8(declared ? declared : "").toUpper();
    if (type.contains(QLatin1String("LONGTEXT")) || type.contains(QLatin1String("MEMO")))
        return dbMemo;
    if (type.contains(QLatin1String("BOOL")))
        return dbBoolean;
    if (type.contains(QLatin1String("INT")))
        return dbLong;
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("TEXT")) ||
        type.contains(QLatin1String("CLOB")))
        return dbText;
    if (type.contains(QLatin1String("LONGBINARY")))
        return dbLongBinary;
    if (type.contains(QLatin1String("BLOB")) || type.contains(QLatin1String("BINARY")) ||
        type.isEmpty())
        return dbBinary;
    if (type.contains(QLatin1String("DATE")) || type.contains(QLatin1String("TIME")))
        return dbDate;
    return dbDouble;
}

// Values read with the keys are kept up to this many bytes; the rest are read when reached.
constexpr qint64 kPrefetchBytes = 16 * 1024 * 1024;
// Counted in bytes, not characters: a value of 1024 bytes is still kept, one of 1025 is deferred.
constexpr int kLongValueBytes = 1024;

RowBookmark encodeKey(qint64 key)
{
    return QByteArray::number(key);
}

} // namespace

Recordset::Recordset(std::shared_ptr<Connection> connection, const QString &query,
                     const QVariantList &parameters)
    : m_connection(std::move(connection))
    , m_query(query)
    , m_parameters(parameters)
{
    sqlite3 *db = m_connection->handle();
    // Finds one row by its key, whatever the query's own conditions were. The fields are described
    // from this statement before the keys are read, because runKeyQuery compares its column count
    // with m_fields.
    m_fetch = std::make_unique<Statement>(db, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1")
                                                  .arg(m_query.selectList(), m_query.table()));
    sqlite3_stmt *stmt = m_fetch->handle();
    const int count = m_fetch->columnCount();
    for (int i = 0; i < count; ++i) {
        FieldInfo info;
        info.name = QString::fromUtf8(sqlite3_column_name(stmt, i));
        // SQLite gives no origin for an expression. The empty column name then makes setFieldValue
        // refuse the field, so Update can rely on a table column behind each dirty field.
        const char *origin = sqlite3_column_origin_name(stmt, i);
        info.column = origin ? QString::fromUtf8(origin) : QString();
        info.type = typeCode(sqlite3_column_decltype(stmt, i));
        m_fields.push_back(info);
    }
    runKeyQuery();
}

// Defined here because unique_ptr needs the complete Statement type to destroy m_fetch. Members go
// in reverse order of declaration, so the statement is gone before this object gives up its share
// of the connection.
Recordset::~Recordset() = default;

void Recordset::checkOpen() const
{
    if (!m_connection)
        raise(ErrObjectClosed, QStringLiteral("Object invalid or no longer set."));
}

// Replaces the set of keys and stands on its first row. TextIndex may supply a narrower source
// with its own parameters; otherwise the query's table and tail are used as they are.
void Recordset::runKeyQuery()
{
    sqlite3 *db = m_connection->handle();
    std::optional<TextIndex::KeyQuery> narrowed =
        TextIndex::narrow(db, m_connection->path(), m_query, m_parameters);
    if (!narrowed)
        narrowed = TextIndex::KeyQuery{m_query.table(), m_query.tail(), m_parameters};
    // The source differs from the table only when the index is joined in. A bare "*" would then
    // also return the index's key column, and the column count would no longer equal the field
    // count.
    const bool joined = narrowed->source != m_query.table();
    const QString rowid =
        joined ? m_query.table() + QStringLiteral(".rowid") : QStringLiteral("rowid");
    const QString selected = joined ? m_query.table() + QStringLiteral(".*") : m_query.selectList();
    // In a transaction nobody else can change the rows before they are reached, so their
    // values are read now, in the same pass, up to a bound on what is kept in memory.
    const bool prefetch = !sqlite3_get_autocommit(db);
    Statement keys(db, QStringLiteral("SELECT %1%2 FROM %3 %4")
                           .arg(rowid, prefetch ? QStringLiteral(", ") + selected : QString(),
                                narrowed->source, narrowed->where));
    for (int i = 0; i < narrowed->parameters.size(); ++i)
        keys.bind(i + 1, narrowed->parameters[i]);
    std::vector<qint64> found;
    std::vector<PrefetchedRow> rows;
    std::vector<PrefetchedValue> values;
    QByteArray bytes;
    qint64 budget = kPrefetchBytes;
    // Column 0 is the key, so the query's own columns start at 1 and field i is statement column i
    // + 1.
    const int columns = prefetch ? keys.columnCount() - 1 : 0;
    sqlite3_stmt *stmt = keys.handle();
    while (keys.step()) {
        const qint64 key = keys.columnInt64(0);
        found.push_back(key);
        // Once the budget is spent only keys are collected, so m_prefetched covers the first rows
        // of m_keys at the same indexes. The test comes before a row, which is then taken whole:
        // it can overshoot by less than 64 * 1024 = 65536 bytes. More than 64 columns would not
        // fit the bits of "deferred".
        if (budget <= 0 || columns != int(m_fields.size()) || columns > 64)
            continue;
        PrefetchedRow row{key, 0, values.size()};
        for (int i = 1; i <= columns; ++i) {
            PrefetchedValue value;
            value.kind = sqlite3_column_type(stmt, i);
            if (value.kind == SQLITE_TEXT || value.kind == SQLITE_BLOB) {
                const char *data =
                    value.kind == SQLITE_TEXT
                        ? reinterpret_cast<const char *>(sqlite3_column_text(stmt, i))
                        : static_cast<const char *>(sqlite3_column_blob(stmt, i));
                // Asked for after the text or blob call, since reading a value as text may convert
                // it and change its length.
                const int size = sqlite3_column_bytes(stmt, i);
                if (size > kLongValueBytes) {
                    row.deferred |= quint64(1) << (i - 1);
                } else {
                    budget -= size;
                    // An offset rather than a pointer, because appending later values may move the
                    // block.
                    value.offset = bytes.size();
                    value.bytes = size;
                    bytes.append(data, size);
                }
            } else {
                value.scalar = keys.column(i);
            }
            // A deferred value leaves an empty entry too: prefetchedValue finds column i at
            // firstValue + i, which needs one entry for each column.
            values.push_back(std::move(value));
        }
        rows.push_back(row);
    }
    // Members are replaced only after the whole pass, so an error raised while stepping leaves the
    // former set in place.
    m_keys = std::move(found);
    m_prefetched = std::move(rows);
    m_prefetchedValues = std::move(values);
    m_prefetchedBytes = std::move(bytes);
    // These two stamps are what prefetched() checks. The change count covers writes by any
    // statement on this connection, not just those of this record set.
    m_prefetchTransaction = m_connection->transactions();
    m_prefetchChanges = sqlite3_total_changes64(db);
    m_pos = 0;
    m_bof = m_eof = m_keys.empty();
    m_deletedCurrent = false;
    m_cacheValid = false;
}

// Null means the values must be read from the file: the transaction has ended or is another one,
// something was written, or the row lies beyond the budget. Callers check hasCurrent() first, as
// m_pos is used here as an index into m_keys.
const Recordset::PrefetchedRow *Recordset::prefetched() const
{
    sqlite3 *db = m_connection->handle();
    if (m_prefetched.empty() || sqlite3_get_autocommit(db) ||
        m_connection->transactions() != m_prefetchTransaction ||
        sqlite3_total_changes64(db) != m_prefetchChanges)
        return nullptr;
    const size_t at = size_t(m_pos);
    if (at >= m_prefetched.size() || m_prefetched[at].key != m_keys[at])
        return nullptr;
    return &m_prefetched[at];
}

// The caller must have checked the column's deferred bit. A deferred text has zero bytes here and
// would pass for an empty string.
QVariant Recordset::prefetchedValue(const PrefetchedRow &row, int index) const
{
    const PrefetchedValue &value = m_prefetchedValues[row.firstValue + size_t(index)];
    const char *data = m_prefetchedBytes.constData() + value.offset;
    switch (value.kind) {
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(data, value.bytes));
    case SQLITE_BLOB:
        return QVariant(QByteArray(data, value.bytes));
    default:
        return value.scalar;
    }
}

bool Recordset::BOF() const
{
    checkOpen();
    return m_bof;
}

bool Recordset::EOF_() const
{
    checkOpen();
    return m_eof;
}

int Recordset::RecordCount() const
{
    checkOpen();
    return int(m_keys.size());
}

void Recordset::dropPending()
{
    // Every move passes here; a row reached again is read again.
    m_cacheValid = false;
    m_pending = Pending::None;
    m_buffer.clear();
    m_dirty.clear();
}

// On an empty set both flags are set. After a Delete m_pos may well index a row, but that is the
// next one, so m_deletedCurrent has to be asked as well.
bool Recordset::hasCurrent() const
{
    return !m_bof && !m_eof && !m_deletedCurrent && m_pos >= 0 && m_pos < qsizetype(m_keys.size());
}

void Recordset::MoveFirst()
{
    checkOpen();
    // Even a move that fails on an empty set drops the pending add: the editors cancel an
    // add on an empty set by this move and rely on the blank row being gone.
    dropPending();
    if (m_keys.empty())
        noCurrentRecord();
    m_pos = 0;
    m_bof = m_eof = m_deletedCurrent = false;
}

void Recordset::MoveLast()
{
    checkOpen();
    dropPending();
    if (m_keys.empty())
        noCurrentRecord();
    m_pos = qsizetype(m_keys.size()) - 1;
    m_bof = m_eof = m_deletedCurrent = false;
}

void Recordset::MoveNext()
{
    checkOpen();
    // Tested before the pending state is dropped, so unlike MoveFirst a refused move keeps an add
    // or edit. Stepping off the last row is no error; it only sets m_eof, and the next call
    // raises.
    if (m_eof)
        noCurrentRecord();
    dropPending();
    // After a Delete the row that followed the deleted one already sits at m_pos.
    if (m_bof)
        m_pos = 0;
    else if (!m_deletedCurrent)
        ++m_pos;
    m_bof = m_deletedCurrent = false;
    if (m_pos >= qsizetype(m_keys.size())) {
        m_pos = qsizetype(m_keys.size());
        m_eof = true;
    }
}

void Recordset::MovePrevious()
{
    checkOpen();
    if (m_bof)
        noCurrentRecord();
    dropPending();
    if (m_eof)
        m_pos = qsizetype(m_keys.size());
    // No special case after a Delete: with keys 10, 20, 30 and 20 deleted at index 1, index 0 is
    // the row before it. From the end, m_pos is the size, so one step back gives the last row.
    --m_pos;
    m_eof = m_deletedCurrent = false;
    if (m_pos < 0) {
        m_pos = 0;
        m_bof = true;
    }
}

RowBookmark Recordset::Bookmark() const
{
    checkOpen();
    if (!hasCurrent())
        noCurrentRecord();
    return encodeKey(m_keys[size_t(m_pos)]);
}

void Recordset::setBookmark(const RowBookmark &mark)
{
    checkOpen();
    bool ok = false;
    const qint64 key = mark.toLongLong(&ok);
    const auto it = ok ? std::find(m_keys.begin(), m_keys.end(), key) : m_keys.end();
    // The key is written out again and compared, so other spellings of a number, such as "007" for
    // 7, are refused. Nothing has changed yet when this raises; position and pending state stay.
    if (it == m_keys.end() || encodeKey(key) != mark)
        raise(ErrInvalidBookmark, QStringLiteral("Not a valid bookmark."));
    dropPending();
    m_pos = it - m_keys.begin();
    m_bof = m_eof = m_deletedCurrent = false;
}

void Recordset::AddNew()
{
    checkOpen();
    dropPending();
    m_pending = Pending::Adding;
    m_buffer = QVariantList(qsizetype(m_fields.size()));
    m_dirty.assign(m_fields.size(), false);
}

void Recordset::Edit()
{
    checkOpen();
    if (!hasCurrent())
        noCurrentRecord();
    // Read before dropPending, so a row that has been deleted raises while an earlier add or edit
    // is still intact.
    const QVariantList values = currentValues();
    dropPending();
    m_pending = Pending::Editing;
    m_buffer = values;
    m_dirty.assign(m_fields.size(), false);
}

void Recordset::Update()
{
    checkOpen();
    if (m_pending == Pending::None)
        raise(ErrUpdateWithoutAddNew,
              QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    sqlite3 *db = m_connection->handle();
    QStringList columns;
    QVariantList values;
    // Only fields that were set are written, so an edit does not put old values back over what
    // another opening changed in the other columns. If a statement raises, the pending state is
    // kept.
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (m_dirty[i]) {
            columns << QueryText::quoteIdentifier(m_fields[i].column);
            values << m_buffer[qsizetype(i)];
        }
    }
    if (m_pending == Pending::Adding) {
        // Unset fields are left to the table's defaults.
        QString sql = columns.isEmpty()
                          ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_query.table())
                          : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(m_query.table(), columns.join(u','),
                                     QStringList(columns.size(), QStringLiteral("?")).join(u','));
        Statement insert(db, sql);
        for (int i = 0; i < values.size(); ++i)
            insert.bind(i + 1, values[i]);
        insert.step();
        const qint64 key = sqlite3_last_insert_rowid(db);
        // The new key goes to the end whatever the query's order or condition, until Requery. On
        // an empty set both flags stay set, so the new row is reached by MoveFirst, MoveLast or
        // its bookmark.
        m_keys.push_back(key);
        // The row that was current stays current; at the end the position follows the set.
        if (m_eof)
            m_pos = qsizetype(m_keys.size());
    } else {
        const qint64 key = m_keys[size_t(m_pos)];
        if (!columns.isEmpty()) {
            for (QString &column : columns)
                column += QStringLiteral(" = ?");
            Statement update(db, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                     .arg(m_query.table(), columns.join(u',')));
            int i = 0;
            for (; i < values.size(); ++i)
                update.bind(i + 1, values[i]);
            // The loop leaves i at the number of values: with two columns they take parameters 1
            // and 2, and the key takes 3.
            update.bind(i + 1, key);
            update.step();
            // SQLite counts a matched row even when its values stay the same, so zero means that
            // no row was updated under this key.
            if (sqlite3_changes(db) == 0)
                raise(ErrRecordDeleted, QStringLiteral("Record is deleted."));
        }
    }
    m_cacheValid = false;
    dropPending();
}

void Recordset::Delete()
{
    checkOpen();
    if (!hasCurrent())
        noCurrentRecord();
    dropPending();
    Statement remove(m_connection->handle(),
                     QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(m_query.table()));
    remove.bind(1, m_keys[size_t(m_pos)]);
    remove.step();
    // The next key slides into m_pos, which MoveNext relies on. A row already gone from the table
    // is dropped from the set without an error.
    m_keys.erase(m_keys.begin() + m_pos);
    m_deletedCurrent = true;
    m_cacheValid = false;
}

void Recordset::Requery()
{
    checkOpen();
    dropPending();
    runKeyQuery();
}

// May be called again, as it does not check for an open set. The statement is finalized before the
// connection is released, since this may be its last owner.
void Recordset::Close()
{
    dropPending();
    m_prefetched.clear();
    m_prefetchedValues.clear();
    m_prefetchedBytes.clear();
    m_fetch.reset();
    m_connection.reset();
}

int Recordset::FieldCount() const
{
    checkOpen();
    return int(m_fields.size());
}

void Recordset::checkIndex(int index) const
{
    checkOpen();
    if (index < 0 || index >= int(m_fields.size()))
        raise(ErrItemNotFound, QStringLiteral("Item not found in this collection."));
}

Field Recordset::Fields(int index)
{
    checkIndex(index);
    return Field(this, index);
}

// With duplicate names the first in column order is returned.
Field Recordset::Fields(const QString &name)
{
    checkOpen();
    for (size_t i = 0; i < m_fields.size(); ++i) {
        // Folding keeps every UTF-16 unit a unit, so names of other lengths never match;
        // the folded compare costs as much as reading a prefetched value.
        const QString &field = m_fields[i].name;
        if (field.size() == name.size() && field.compare(name, Qt::CaseInsensitive) == 0)
            return Field(this, int(i));
    }
    raise(ErrItemNotFound, QStringLiteral("Item not found in this collection."));
}

QString Recordset::fieldName(int index) const
{
    checkIndex(index);
    return m_fields[size_t(index)].name;
}

int Recordset::fieldType(int index) const
{
    checkIndex(index);
    return m_fields[size_t(index)].type;
}

// The reference is to m_cache and holds only until another row is read. One deferred value is
// enough to fetch the whole row from the file.
const QVariantList &Recordset::currentValues() const
{
    if (!hasCurrent())
        noCurrentRecord();
    const qint64 key = m_keys[size_t(m_pos)];
    if (m_cacheValid && m_cachedKey == key)
        return m_cache;
    if (const PrefetchedRow *row = prefetched(); row && !row->deferred) {
        QVariantList values;
        values.reserve(qsizetype(m_fields.size()));
        for (int i = 0; i < int(m_fields.size()); ++i)
            values << prefetchedValue(*row, i);
        m_cache = std::move(values);
        m_cachedKey = key;
        m_cacheValid = true;
        return m_cache;
    }
    // The fetch statement is kept for the record set's life; reset on every way out, it
    // holds no read lock and no bound key between rows.
    const auto resetFetch = qScopeGuard([this] { m_fetch->reset(); });
    m_fetch->bind(1, key);
    QVariantList values;
    const bool found = m_fetch->step();
    if (found) {
        for (int i = 0; i < int(m_fields.size()); ++i)
            values << m_fetch->column(i);
    }
    if (!found)
        raise(ErrRecordDeleted, QStringLiteral("Record is deleted."));
    m_cache = std::move(values);
    m_cachedKey = key;
    m_cacheValid = true;
    return m_cache;
}

QVariant Recordset::fieldValue(int index) const
{
    checkIndex(index);
    // A pending add or edit hides the stored row. While adding, a field not yet set reads as null,
    // not as the table's default.
    if (m_pending != Pending::None)
        return m_buffer[index];
    if (hasCurrent()) {
        // Shift binds before "&": with deferred = 4, index 2 gives 1 and goes to the file, index 1
        // gives 0 and is served from memory. This path makes one value instead of the whole row.
        if (const PrefetchedRow *row = prefetched(); row && !(row->deferred >> index & 1))
            return prefetchedValue(*row, index);
    }
    return currentValues()[index];
}

void Recordset::setFieldValue(int index, const QVariant &value)
{
    checkIndex(index);
    if (m_pending == Pending::None)
        raise(ErrUpdateWithoutAddNew,
              QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    if (m_fields[size_t(index)].column.isEmpty())
        raise(ErrFieldNotUpdatable, QStringLiteral("Field cannot be updated."));
    m_buffer[index] = value;
    m_dirty[size_t(index)] = true;
}

} // namespace dao
