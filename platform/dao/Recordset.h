#pragma once

#include "Field.h"
#include "QueryText.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <vector>

namespace dao {

class Connection;
class Statement;

// The opaque row identifier that Bookmark reads and takes.
using RowBookmark = QByteArray;

enum RecordsetTypeEnum : int {
    dbOpenDynaset = 2,
};

// A dynaset: the set of rows is taken when it opens (and on Requery), in query order; each
// row's values are read from the file when the row is reached, so changes made through other
// openings of the file show, and rows added by them do not until Requery.
class Recordset
{
public:
    Recordset(std::shared_ptr<Connection> connection, const QString &query,
              const QVariantList &parameters);
    ~Recordset();
    Recordset(const Recordset &) = delete;
    Recordset &operator=(const Recordset &) = delete;

    bool BOF() const;
    // Named with a trailing underscore: EOF is a C library macro.
    bool EOF_() const;
    int RecordCount() const;

    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();

    RowBookmark Bookmark() const;
    void setBookmark(const RowBookmark &mark);

    void AddNew();
    void Edit();
    void Update();
    void Delete();
    void Requery();
    void Close();

    int FieldCount() const;
    Field Fields(int index);
    Field Fields(const QString &name);

private:
    friend class Field;
    struct FieldInfo
    {
        QString name;
        QString column; // the table column it writes to; empty for a computed one
        int type;
    };
    enum class Pending { None, Adding, Editing };
    // A value read with the keys. Text and bytes are kept as the engine gave them, in one
    // block, and made into strings only when asked for: most are never read.
    struct PrefetchedValue
    {
        int kind = 0;    // the engine's type code
        QVariant scalar; // a number; null
        qsizetype offset = 0;
        qsizetype bytes = 0;
    };
    // Long values (page texts) are left for when they are asked for.
    struct PrefetchedRow
    {
        qint64 key = 0;
        quint64 deferred = 0;  // bit i: column i was not read
        size_t firstValue = 0; // in m_prefetchedValues
    };

    void checkOpen() const;
    void checkIndex(int index) const;
    void runKeyQuery();
    void dropPending();
    bool hasCurrent() const;
    const PrefetchedRow *prefetched() const;
    QVariant prefetchedValue(const PrefetchedRow &row, int index) const;
    const QVariantList &currentValues() const;

    QString fieldName(int index) const;
    int fieldType(int index) const;
    QVariant fieldValue(int index) const;
    void setFieldValue(int index, const QVariant &value);

    std::shared_ptr<Connection> m_connection;
    QueryText m_query;
    QVariantList m_parameters;
    std::vector<FieldInfo> m_fields;
    std::unique_ptr<Statement> m_fetch;

    std::vector<qint64> m_keys;
    qsizetype m_pos = 0; // index into m_keys; m_keys.size() at the end
    bool m_bof = true;
    bool m_eof = true;
    bool m_deletedCurrent = false; // after Delete the position holds no row

    Pending m_pending = Pending::None;
    QVariantList m_buffer;
    std::vector<bool> m_dirty;

    // Inside a transaction the key query reads the rows' values too; they stay good while the
    // same transaction lasts and nothing is written through this connection.
    // In the order of the keys as read; a row moved since is read again.
    std::vector<PrefetchedRow> m_prefetched;
    std::vector<PrefetchedValue> m_prefetchedValues;
    QByteArray m_prefetchedBytes;
    quint64 m_prefetchTransaction = 0;
    qint64 m_prefetchChanges = 0;

    mutable qint64 m_cachedKey = 0;
    mutable bool m_cacheValid = false;
    mutable QVariantList m_cache;
};

} // namespace dao
