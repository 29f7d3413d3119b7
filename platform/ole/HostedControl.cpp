/*
 * Creates a control from its class, connects it to a site object and drives it by member id until
 * it is closed. The constructor takes three interfaces from the one object, gives it the site, the
 * stored bag, the parent and the rectangle in turn, and subscribes to events last. Events come
 * back through the site's Invoke to the host's handler, while change notices set the site's dirty
 * flag, which a successful save clears.
 */
#include "HostedControl.h"

#include "AutomationError.h"
#include "ComLibrary.h"
#include "ComObject.h"
#include "DispatchClient.h"

namespace ole {

// The control's site: the sink for its events and for its property-change notices.
class HostedControl::Site final : public ComObject<Site, IDispatch, IPropertyNotifySink>
{
public:
    explicit Site(EventHandler handler)
        : m_handler(std::move(handler))
    {
    }
    static const IID &interfaceId() { return IID_IDispatch; }
    static const IID &secondInterfaceId() { return IID_IPropertyNotifySink; }

    HRESULT GetTypeInfoCount(UINT *n) override
    {
        if (!n)
            return E_POINTER;
        *n = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo **) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *) override
    {
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS *params, VARIANT *, EXCEPINFO *info,
                   UINT *) override
    {
        if (!params)
            return E_POINTER;
        // The host's handlers run as event handlers: what fails in them stays on this side.
        return runMember(info, QStringLiteral("host"), [&] {
            // After detach the handler is empty, so a late event is answered with S_OK and reaches
            // nobody.
            if (m_handler)
                m_handler(id, *params);
            return S_OK;
        });
    }
    HRESULT OnChanged(DISPID) override
    {
        // The member id is ignored: one flag stands for the whole control.
        dirty = true;
        return S_OK;
    }
    HRESULT OnRequestEdit(DISPID) override { return S_OK; }

    // The site is reference-counted and may outlive the host, so the handler is dropped separately
    // from the object.
    void detach() { m_handler = {}; }
    bool dirty = false;

private:
    friend class ComObject<Site, IDispatch, IPropertyNotifySink>; // deletes it
    ~Site() = default;
    EventHandler m_handler;
};

HostedControl::HostedControl(const CLSID &clsid, const IID &eventInterface, QWidget *parent,
                             const QRect &pixels, ComPtr<PropertyBag> storedBag,
                             EventHandler onEvent)
    : m_bag(storedBag ? std::move(storedBag) : PropertyBag::create())
    , m_site(ComPtr<Site>::adopt(new Site(std::move(onEvent))))
{
    ComPtr<IUnknown> object = createInstance(clsid, IID_IUnknown);
    m_dispatch = object.query<IDispatch>(IID_IDispatch);
    m_hosting = object.query<IHostedControl>(IID_IHostedControl);
    auto persist = object.query<IPersistPropertyBag>(IID_IPersistPropertyBag);
    if (!m_dispatch || !m_hosting || !persist)
        throw rt::RuntimeError(rt::ErrCantCreateObject,
                               "Can't create object: the class is no hostable control");

    // The cast picks one base: the site implements two interfaces, each with its own IUnknown, so
    // a direct conversion would be ambiguous.
    throwIfFailed(m_hosting->SetClientSite(static_cast<IDispatch *>(m_site.get())));
    // The runtime's order: site, then the stored properties, then the window.
    // A load that fails part-way keeps what it read: the control is still hosted, as the
    // runtime does, and nothing is reported (the program logs nothing).
    persist->Load(m_bag.get(), nullptr);
    throwIfFailed(m_hosting->SetParentWindow(reinterpret_cast<OLE_HANDLE>(parent)));
    // RECT's right and bottom edges are exclusive, while QRect::right() is one pixel less: left 10
    // and width 100 must give 110, not 109.
    const RECT rect{pixels.left(), pixels.top(), pixels.left() + pixels.width(),
                    pixels.top() + pixels.height()};
    throwIfFailed(m_hosting->SetObjectRect(&rect));

    // Events are optional: a control without this connection point is still hosted, but a refused
    // Advise throws.
    auto container = object.query<IConnectionPointContainer>(IID_IConnectionPointContainer);
    if (container && SUCCEEDED(container->FindConnectionPoint(eventInterface, m_eventPoint.put())))
        throwIfFailed(m_eventPoint->Advise(static_cast<IDispatch *>(m_site.get()), &m_cookie));
    // Notices sent while loading and placing the control do not count as changes.
    m_site->dirty = false;
}

HostedControl::~HostedControl()
{
    close();
}

// Runs again from the destructor, so each step tests its pointer and resets it. Events are cut off
// before the control shuts down, while the cookie still has its connection point. The site pointer
// stays, so isDirty still answers afterwards.
void HostedControl::close()
{
    if (m_eventPoint) {
        m_eventPoint->Unadvise(m_cookie);
        m_eventPoint.reset();
    }
    if (m_hosting) {
        m_hosting->Close();
        m_hosting.reset();
    }
    if (m_site)
        m_site->detach();
    m_dispatch.reset();
}

QWidget *HostedControl::window() const
{
    OLE_HANDLE handle = 0;
    if (!m_hosting || FAILED(m_hosting->GetWindow(&handle)))
        return nullptr;
    return reinterpret_cast<QWidget *>(handle);
}

Variant HostedControl::call(DISPID id, std::vector<Variant> args)
{
    return callMethod(m_dispatch.get(), id, args);
}

Variant HostedControl::get(DISPID id)
{
    return getProperty(m_dispatch.get(), id);
}

void HostedControl::let(DISPID id, const Variant &value)
{
    putProperty(m_dispatch.get(), id, value);
}

void HostedControl::save()
{
    auto persist = m_dispatch.query<IPersistPropertyBag>(IID_IPersistPropertyBag);
    if (!persist)
        throw rt::RuntimeError(rt::ErrObjectNotSet);
    // TRUE lets the control clear its own dirty state; FALSE lets it leave out properties that
    // hold their defaults. A failure throws here, so the site's flag stays set.
    throwIfFailed(persist->Save(m_bag.get(), TRUE, FALSE));
    m_site->dirty = false;
}

bool HostedControl::isDirty() const
{
    return m_site && m_site->dirty;
}

} // namespace ole
