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
// that a control refuses is reported through the host's own message function and leaves that
// page marked changed.
class PropertyPageFrame : public QDialog, public IHostedPropertyPageSite
{
public:
    using GetClassObject = std::function<HRESULT(REFCLSID, REFIID, void **)>;
    // Shows the description of a failed apply to the user (a host shows its message box).
    using ReportError = std::function<void(const QString &description)>;
    PropertyPageFrame(std::vector<ComPtr<IUnknown>> objects, const GetClassObject &classes,
                      ReportError reportError, QWidget *parent = nullptr);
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
    ReportError m_reportError;
    std::vector<ComPtr<IHostedPropertyPage>> m_pages;
    QTabWidget *m_tabs;
    QPushButton *m_apply;
};

} // namespace ole
