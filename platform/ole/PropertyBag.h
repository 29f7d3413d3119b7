#pragma once

#include "ComObject.h"

#include "ComPtr.h"
#include "Variant.h"

#include <QList>
#include <QString>
#include <atomic>

namespace ole {

// A host's property bag in memory: named values in the order they were first written, names
// matched without regard to case. Read with a requested type converts as VariantChangeType
// does; a name that is not there reads as E_INVALIDARG.
class PropertyBag final : public ComObject<PropertyBag, IPropertyBag>
{
public:
    static ComPtr<PropertyBag> create();

    static const IID &interfaceId();
    HRESULT Read(LPCOLESTR pszPropName, VARIANT *pVar, IErrorLog *pErrorLog) override;
    HRESULT Write(LPCOLESTR pszPropName, VARIANT *pVar) override;

    struct Entry
    {
        QString name;
        Variant value;
    };
    const QList<Entry> &entries() const { return m_entries; }
    void set(const QString &name, const Variant &value);
    const Variant *find(const QString &name) const;
    void clear() { m_entries.clear(); }

private:
    friend class ComObject<PropertyBag, IPropertyBag>; // deletes through the destructor
    PropertyBag() = default;
    ~PropertyBag() = default;

    QList<Entry> m_entries;
};

} // namespace ole
