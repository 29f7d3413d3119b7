#pragma once

#include "ComPtr.h"
#include "PropertyPageInterfaces.h"

#include <QDialog>
#include <functional>
#include <vector>

class QPushButton;
class QTabWidget;

namespace ole {

// The host's property-page frame for the controls selected in its designer: one tab per page
// the first control names (ISpecifyPropertyPages), pages made through the library's class
// objects, and OK, Cancel and Apply; Apply is enabled while a page is marked changed. A set
// that a control refuses is shown in a message box and leaves that page marked changed.
class PropertyPageFrame : public QDialog, public IHostedPropertyPageSite
{
public:
    using GetClassObject = std::function<HRESULT(REFCLSID, REFIID, void **)>;
    PropertyPageFrame(std::vector<ComPtr<IUnknown>> objects, const GetClassObject &classes,
                      QWidget *parent = nullptr);
    ~PropertyPageFrame() override;

    int pageCount() const { return int(m_pages.size()); }
    IHostedPropertyPage *page(int i) const { return m_pages[std::size_t(i)].get(); }
    QWidget *pageWindow(int i) const;
    QPushButton *applyButton() const { return m_apply; }
    // Applies every changed page; false when a page's apply failed.
    bool Apply();

    HRESULT QueryInterface(REFIID riid, void **ppv) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT OnStatusChange() override;

private:
    std::vector<ComPtr<IHostedPropertyPage>> m_pages;
    QTabWidget *m_tabs;
    QPushButton *m_apply;
};

} // namespace ole
