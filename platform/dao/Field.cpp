/*
 * Forwards each call to the record set by field index and keeps no value itself, so reads follow
 * the current row.
 */
#include "Field.h"

#include "Recordset.h"

namespace dao {

QString Field::Name() const
{
    return m_recordset->fieldName(m_index);
}

int Field::Type() const
{
    return m_recordset->fieldType(m_index);
}

QVariant Field::Value() const
{
    return m_recordset->fieldValue(m_index);
}

void Field::setValue(const QVariant &value)
{
    m_recordset->setFieldValue(m_index, value);
}

} // namespace dao
