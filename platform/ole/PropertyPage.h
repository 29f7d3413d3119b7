#pragma once

#include "ComPtr.h"
#include "ErrorInfo.h"
#include "PropertyPageInterfaces.h"
#include "Variant.h"

#include <QString>
#include <QWidget>
#include <atomic>
#include <vector>

namespace ole {

// A property page as the designer's page objects were: a window with the framework events
// PropertyPage_SelectionChanged and PropertyPage_ApplyChanges, the controls the frame handed
// over (SelectedControls), and the changed mark (Changed) the frame reads for its Apply.
// The page reaches the controls late-bound, by member name.
class PropertyPage : public QWidget, public IHostedPropertyPage, public ISupportErrorInfo
{
public:
    HRESULT QueryInterface(REFIID riid, void **ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT SetPageSite(IHostedPropertyPageSite *pSite) override;
    HRESULT SetObjects(ULONG cObjects, IUnknown **ppUnk) override;
    HRESULT Activate(OLE_HANDLE hwndParent) override;
    HRESULT GetWindow(OLE_HANDLE *phwnd) override;
    HRESULT GetCaption(BSTR *caption) override;
    HRESULT IsPageDirty() override;
    HRESULT Apply(EXCEPINFO *pExcepInfo) override;
    // The page's own interface leaves an error object when one of its slots fails.
    HRESULT InterfaceSupportsErrorInfo(REFIID riid) override;

    bool Changed() const { return m_changed; }
    void setChanged(bool changed);
    int selectedCount() const { return int(m_selected.size()); }
    // The i-th selected control; an error when there is none.
    IDispatch *SelectedControls(int i) const;

    // Late-bound property access by name; an unknown name is error 438.
    static Variant getNamed(IDispatch *object, const QString &name);
    static void letNamed(IDispatch *object, const QString &name, const Variant &value);
    static void callNamed(IDispatch *object, const QString &name, std::vector<Variant> args);

protected:
    PropertyPage(const QString &caption, QSize size);
    ~PropertyPage() override;

    // The page's own dispatch interface when `riid` names it (or IDispatch), else none.
    virtual IDispatch *defaultInterface(REFIID riid) = 0;

    virtual void PropertyPage_SelectionChanged() {}
    virtual void PropertyPage_ApplyChanges() {}

private:
    std::atomic<ULONG> m_refs{1};
    QString m_caption;
    bool m_changed = false;
    std::vector<ComPtr<IDispatch>> m_selected;
    ComPtr<IHostedPropertyPageSite> m_site;
};

} // namespace ole
