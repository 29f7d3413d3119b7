#pragma once

#include "AutomationError.h"
#include "Bstr.h"
#include "ComPtr.h"
#include "OleInterfaces.h"

#include <QString>
#include <functional>
#include <vector>

namespace ole {

// One member of a page's interface: a method without arguments or result.
struct PageMethod
{
    const char *name;
    DISPID id;
    std::function<void()> body;
};

// A property page's default dual interface, part of the page object: it answers for the page's
// identity and reference count, so it lives exactly as long as the page. `Dual` is the
// interface's vtable (IDispatch for one without members of its own); a subclass that adds the
// early-bound slots forwards each to callMember.
template <class Dual = IDispatch> class PageDispatch : public Dual
{
public:
    PageDispatch(IUnknown &page, const IID &iid, QString source, std::vector<PageMethod> methods)
        : m_page(page)
        , m_iid(iid)
        , m_source(std::move(source))
        , m_methods(std::move(methods))
    {
    }
    PageDispatch(const PageDispatch &) = delete;
    PageDispatch &operator=(const PageDispatch &) = delete;

    bool serves(REFIID riid) const { return riid == IID_IDispatch || riid == m_iid; }
    // The interface's description, from the page's type library; without one the interface
    // answers that it has none.
    void setTypeInfo(ComPtr<ITypeInfo> info) { m_typeInfo = std::move(info); }

    HRESULT QueryInterface(REFIID riid, void **ppv) override
    {
        return m_page.QueryInterface(riid, ppv);
    }
    ULONG AddRef() override { return m_page.AddRef(); }
    ULONG Release() override { return m_page.Release(); }

    HRESULT GetTypeInfoCount(UINT *pctinfo) override
    {
        if (!pctinfo)
            return E_POINTER;
        *pctinfo = m_typeInfo ? 1 : 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT iTInfo, LCID, ITypeInfo **ppTInfo) override
    {
        if (!ppTInfo)
            return E_POINTER;
        *ppTInfo = nullptr;
        if (iTInfo != 0 || !m_typeInfo)
            return DISP_E_BADINDEX;
        *ppTInfo = ComPtr<ITypeInfo>(m_typeInfo).detach();
        return S_OK;
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR *rgszNames, UINT cNames, LCID, DISPID *rgDispId) override
    {
        if (!rgszNames || !rgDispId)
            return E_POINTER;
        for (UINT i = 0; i < cNames; ++i)
            rgDispId[i] = DISPID_UNKNOWN;
        if (cNames == 0)
            return DISP_E_UNKNOWNNAME;
        const QString name = fromOleString(rgszNames[0]);
        for (const PageMethod &m : m_methods) {
            if (name.compare(QLatin1String(m.name), Qt::CaseInsensitive) == 0) {
                rgDispId[0] = m.id;
                // The methods take no arguments, so no argument name is known.
                return cNames == 1 ? S_OK : DISP_E_UNKNOWNNAME;
            }
        }
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags, DISPPARAMS *pDispParams,
                   VARIANT *pVarResult, EXCEPINFO *pExcepInfo, UINT *) override
    {
        if (!(riid == GUID_NULL))
            return DISP_E_UNKNOWNINTERFACE;
        if (!pDispParams)
            return E_POINTER;
        const PageMethod *method = find(dispIdMember);
        if (!method || !(wFlags & DISPATCH_METHOD))
            return DISP_E_MEMBERNOTFOUND;
        if (pDispParams->cNamedArgs != 0)
            return DISP_E_NONAMEDARGS;
        if (pDispParams->cArgs != 0)
            return DISP_E_BADPARAMCOUNT;
        if (pVarResult)
            pVarResult->vt = VT_EMPTY;
        return run(*method, pExcepInfo);
    }

protected:
    // The early-bound slot of a member: the same body, its error as the HRESULT.
    HRESULT callMember(DISPID id)
    {
        const PageMethod *method = find(id);
        if (!method)
            return E_NOTIMPL;
        m_page.AddRef();
        const HRESULT hr = runEarlyMember(
            m_source,
            [&] {
                method->body();
                return S_OK;
            },
            m_iid);
        m_page.Release();
        return hr;
    }

private:
    const PageMethod *find(DISPID id) const
    {
        for (const PageMethod &m : m_methods) {
            if (m.id == id)
                return &m;
        }
        return nullptr;
    }
    HRESULT run(const PageMethod &method, EXCEPINFO *info)
    {
        // A caller may drop its last reference to the page while the member runs.
        m_page.AddRef();
        const HRESULT hr = runMember(info, m_source, [&] {
            method.body();
            return S_OK;
        });
        m_page.Release();
        return hr;
    }

    IUnknown &m_page;
    const IID m_iid;
    const QString m_source;
    const std::vector<PageMethod> m_methods;
    ComPtr<ITypeInfo> m_typeInfo;
};

} // namespace ole
