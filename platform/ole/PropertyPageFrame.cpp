/*
 * Builds a tabbed dialog around property pages and drives them through IHostedPropertyPage. The
 * constructor asks the first object for its page classes, then creates, connects and activates a
 * page for each. Pages report changes through OnStatusChange, which recomputes the Apply button
 * from every page's dirty state. The destructor undoes the connections before Qt destroys the
 * tabs.
 */
#include "PropertyPageFrame.h"

#include "AutomationError.h"
#include "Bstr.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ole {

PropertyPageFrame::PropertyPageFrame(std::vector<ComPtr<IUnknown>> objects,
                                     const GetClassObject &classes, ReportError reportError,
                                     QWidget *parent)
    : QDialog(parent)
    , m_reportError(std::move(reportError))
    , m_tabs(new QTabWidget(this))
{
    setWindowTitle(QStringLiteral("Property Pages"));
    auto *buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    // This must be set before any page is made: a page may report a change as soon as it has its
    // site, and OnStatusChange uses the button.
    m_apply = buttons->button(QDialogButtonBox::Apply);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);

    // These pointers are borrowed from objects, which outlives the loop below; a page that keeps
    // an object must take its own reference.
    std::vector<IUnknown *> raw;
    for (const auto &o : objects)
        raw.push_back(o.get());
    CAUUID pages{0, nullptr};
    auto named = raw.empty()
                     ? ComPtr<ISpecifyPropertyPages>()
                     : objects.front().query<ISpecifyPropertyPages>(IID_ISpecifyPropertyPages);
    if (named && SUCCEEDED(named->GetPages(&pages))) {
        for (ULONG i = 0; i < pages.cElems; ++i) {
            ComPtr<IClassFactory> factory;
            ComPtr<IHostedPropertyPage> page;
            // A page whose class object or instance cannot be had is left out, and the remaining
            // ones still get their tabs.
            if (FAILED(classes(pages.pElems[i], IID_IClassFactory, factory.putVoid())) ||
                FAILED(factory->CreateInstance(nullptr, IID_IHostedPropertyPage, page.putVoid())))
                continue;
            page->SetPageSite(this);
            page->SetObjects(ULONG(raw.size()), raw.data());
            auto *tab = new QWidget(m_tabs);
            page->Activate(reinterpret_cast<OLE_HANDLE>(tab));
            BSTR caption = nullptr;
            page->GetCaption(&caption);
            m_tabs->addTab(tab, toQString(caption));
            SysFreeString(caption);
            m_pages.push_back(std::move(page));
        }
        // GetPages allocates the array and leaves it to the caller to free.
        CoTaskMemFree(pages.pElems);
    }
    m_apply->setEnabled(false);
    connect(m_apply, &QPushButton::clicked, this, [this] { Apply(); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (Apply())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

PropertyPageFrame::~PropertyPageFrame()
{
    // The pages are their own objects: take them out of the tabs before they are released.
    for (auto &page : m_pages) {
        // A page still parented to its tab would be deleted by Qt along with it, whatever its
        // reference count. Clearing the site matters too, since the page may outlive the frame.
        page->Activate(0);
        page->SetObjects(0, nullptr);
        page->SetPageSite(nullptr);
    }
    m_pages.clear();
}

QWidget *PropertyPageFrame::pageWindow(int i) const
{
    OLE_HANDLE window = 0;
    page(i)->GetWindow(&window);
    return reinterpret_cast<QWidget *>(window);
}

bool PropertyPageFrame::Apply()
{
    // Stops at the first failure: if the second of three dirty pages fails, the first stays
    // applied, and the second and third stay dirty, so the Apply button remains enabled.
    for (auto &page : m_pages) {
        if (page->IsPageDirty() != S_OK)
            continue;
        EXCEPINFO info{};
        if (FAILED(page->Apply(&info))) {
            if (m_reportError)
                m_reportError(toQString(info.bstrDescription));
            clearExcepInfo(&info);
            OnStatusChange();
            return false;
        }
    }
    OnStatusChange();
    return true;
}

HRESULT PropertyPageFrame::QueryInterface(REFIID riid, void **ppv)
{
    // No AddRef here: the frame's count is a constant 1, and its lifetime is that of the dialog,
    // not of its references.
    if (riid == IID_IUnknown || riid == IID_IHostedPropertyPageSite) {
        *ppv = static_cast<IHostedPropertyPageSite *>(this);
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT PropertyPageFrame::OnStatusChange()
{
    bool dirty = false;
    for (auto &page : m_pages)
        dirty = dirty || page->IsPageDirty() == S_OK;
    m_apply->setEnabled(dirty);
    return S_OK;
}

} // namespace ole
