/*
 * Runs a property page that is both a Qt widget and a reference-counted COM object. A frame gives
 * it a site and the objects to edit, activates it inside a parent widget and later asks it to
 * apply. The page's own event code runs inside runMember, which turns an error into the HRESULT
 * the frame sees. Edits travel the other way: setChanged records the mark and tells the site,
 * which may then ask IsPageDirty.
 */
#include "PropertyPage.h"

#include "AutomationError.h"
#include "Bstr.h"
#include "DispatchClient.h"
#include "ModuleCount.h"

#include <RuntimeError.h>

namespace ole {

PropertyPage::PropertyPage(const QString &caption, QSize size)
    : m_caption(caption)
{
    setFixedSize(size);
    ModuleCount::increment();
}

PropertyPage::~PropertyPage()
{
    ModuleCount::decrement();
}

HRESULT PropertyPage::QueryInterface(REFIID riid, void **ppv)
{
    if (!ppv)
        return E_POINTER;
    // Both interface bases derive from IUnknown, so IUnknown is answered through one fixed base:
    // COM callers compare that pointer to tell whether two interfaces belong to the same object.
    if (riid == IID_IUnknown || riid == IID_IHostedPropertyPage) {
        *ppv = static_cast<IHostedPropertyPage *>(this);
        AddRef();
        return S_OK;
    }
    if (riid == IID_ISupportErrorInfo) {
        *ppv = static_cast<ISupportErrorInfo *>(this);
        AddRef();
        return S_OK;
    }
    if (IDispatch *own = defaultInterface(riid)) {
        *ppv = own;
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT PropertyPage::InterfaceSupportsErrorInfo(REFIID riid)
{
    // Plain IDispatch gets S_FALSE even though the page serves it; only the page's own interface
    // id is reported.
    return !(riid == IID_IDispatch) && defaultInterface(riid) ? S_OK : S_FALSE;
}

ULONG PropertyPage::AddRef()
{
    return ++m_refs;
}

ULONG PropertyPage::Release()
{
    // The count is kept in a local because no member may be read once the page has deleted itself.
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT PropertyPage::SetPageSite(IHostedPropertyPageSite *pSite)
{
    m_site = ComPtr<IHostedPropertyPageSite>(pSite);
    return S_OK;
}

HRESULT PropertyPage::SetObjects(ULONG cObjects, IUnknown **ppUnk)
{
    if (cObjects && !ppUnk)
        return E_POINTER;
    // The new selection is built aside: if the third of three objects has no IDispatch, the page
    // keeps its former selection whole.
    std::vector<ComPtr<IDispatch>> selected;
    for (ULONG i = 0; i < cObjects; ++i) {
        ComPtr<IDispatch> d;
        if (!ppUnk[i] || FAILED(ppUnk[i]->QueryInterface(IID_IDispatch, d.putVoid())))
            return E_NOINTERFACE;
        selected.push_back(std::move(d));
    }
    m_selected = std::move(selected);
    if (m_selected.empty())
        return S_OK;
    EXCEPINFO info{};
    return runMember(&info, m_caption, [&] {
        PropertyPage_SelectionChanged();
        return S_OK;
    });
}

HRESULT PropertyPage::Activate(OLE_HANDLE hwndParent)
{
    auto *parent = reinterpret_cast<QWidget *>(hwndParent);
    setParent(parent);
    // Qt hides a widget when its parent changes, so it must be shown again; without a parent it
    // stays hidden instead of becoming a top-level window.
    setVisible(parent != nullptr);
    return S_OK;
}

HRESULT PropertyPage::GetWindow(OLE_HANDLE *phwnd)
{
    if (!phwnd)
        return E_POINTER;
    *phwnd = reinterpret_cast<OLE_HANDLE>(static_cast<QWidget *>(this));
    return S_OK;
}

HRESULT PropertyPage::GetCaption(BSTR *caption)
{
    if (!caption)
        return E_POINTER;
    *caption = bstrFromQString(m_caption);
    return S_OK;
}

HRESULT PropertyPage::IsPageDirty()
{
    return m_changed ? S_OK : S_FALSE;
}

HRESULT PropertyPage::Apply(EXCEPINFO *pExcepInfo)
{
    return runMember(pExcepInfo, m_caption, [&] {
        // An error thrown here skips setChanged(false), so a page whose apply failed stays dirty.
        PropertyPage_ApplyChanges();
        setChanged(false);
        return S_OK;
    });
}

void PropertyPage::setChanged(bool changed)
{
    if (m_changed == changed)
        return;
    // The mark is stored before the site is told, because the frame reads it back through
    // IsPageDirty during that call.
    m_changed = changed;
    if (m_site)
        m_site->OnStatusChange();
}

IDispatch *PropertyPage::SelectedControls(int i) const
{
    if (i < 0 || i >= selectedCount())
        throw rt::RuntimeError(rt::ErrSubscriptOutOfRange);
    // The pointer is borrowed: it holds no reference of its own and may dangle after the next
    // SetObjects.
    return m_selected[std::size_t(i)].get();
}

Variant PropertyPage::getNamed(IDispatch *object, const QString &name)
{
    const DISPID id = memberId(object, name);
    if (id == DISPID_UNKNOWN)
        throw rt::RuntimeError(rt::ErrObjectDoesntSupport);
    return getProperty(object, id);
}

void PropertyPage::letNamed(IDispatch *object, const QString &name, const Variant &value)
{
    const DISPID id = memberId(object, name);
    if (id == DISPID_UNKNOWN)
        throw rt::RuntimeError(rt::ErrObjectDoesntSupport);
    putProperty(object, id, value);
}

void PropertyPage::callNamed(IDispatch *object, const QString &name, std::vector<Variant> args)
{
    const DISPID id = memberId(object, name);
    if (id == DISPID_UNKNOWN)
        throw rt::RuntimeError(rt::ErrObjectDoesntSupport);
    callMethod(object, id, args);
}

} // namespace ole
