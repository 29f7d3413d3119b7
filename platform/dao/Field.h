#pragma once

#include <QString>
#include <QVariant>

namespace dao {

class Recordset;

// The engine's field type codes.
enum DataTypeEnum : int {
    dbBoolean = 1,
    dbByte = 2,
    dbInteger = 3,
    dbLong = 4,
    dbCurrency = 5,
    dbSingle = 6,
    dbDouble = 7,
    dbDate = 8,
    dbBinary = 9,
    dbText = 10,
    dbLongBinary = 11,
    dbMemo = 12,
};

// One field of a record set's current row (or of its pending add or edit). A handle: valid
// as long as its record set lives.
class Field
{
public:
    Field(Recordset *recordset, int index)
        : m_recordset(recordset)
        , m_index(index)
    {
    }

    QString Name() const;
    int Type() const;
    // A null QVariant stands for Null.
    QVariant Value() const;
    // Only while an AddNew or Edit is pending.
    void setValue(const QVariant &value);

private:
    Recordset *m_recordset;
    int m_index;
};

} // namespace dao
