/*
 * Keeps named values in a list and serves them to C++ callers through set and find, and to COM
 * callers through Write and Read, which go through the same two methods. Storing under a known
 * name replaces the value in place and keeps the spelling first used.
 */
#include "PropertyBag.h"

#include "Bstr.h"

namespace ole {

ComPtr<PropertyBag> PropertyBag::create()
{
    return ComPtr<PropertyBag>::adopt(new PropertyBag);
}

const Variant *PropertyBag::find(const QString &name) const
{
    for (const Entry &e : m_entries) {
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e.value;
    }
    return nullptr;
}

void PropertyBag::set(const QString &name, const Variant &value)
{
    for (Entry &e : m_entries) {
        if (e.name.compare(name, Qt::CaseInsensitive) == 0) {
            e.value = value;
            return;
        }
    }
    m_entries.append({name, value});
}

HRESULT PropertyBag::Read(LPCOLESTR pszPropName, VARIANT *pVar, IErrorLog *)
{
    if (!pszPropName || !pVar)
        return E_POINTER;
    const Variant *stored = find(fromOleString(pszPropName));
    if (!stored)
        return E_INVALIDARG;
    if (pVar->vt == VT_EMPTY)
        return VariantCopy(pVar, &stored->get());
    // The type is saved first because VariantInit resets vt to VT_EMPTY. A stored integer 5 read
    // with VT_BSTR comes back as the string "5".
    const VARTYPE wanted = pVar->vt;
    VariantInit(pVar);
    return VariantChangeType(pVar, &stored->get(), 0, wanted);
}

HRESULT PropertyBag::Write(LPCOLESTR pszPropName, VARIANT *pVar)
{
    if (!pszPropName || !pVar)
        return E_POINTER;
    Variant value;
    // VariantCopyInd follows VT_BYREF, so the bag keeps the value and not a pointer into the
    // caller's storage.
    const HRESULT hr = VariantCopyInd(value.out(), pVar);
    if (FAILED(hr))
        return hr;
    set(fromOleString(pszPropName), value);
    return S_OK;
}

const IID &PropertyBag::interfaceId()
{
    return IID_IPropertyBag;
}

} // namespace ole
