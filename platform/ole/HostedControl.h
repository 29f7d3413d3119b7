#pragma once

#include "ComPtr.h"
#include "PropertyBag.h"
#include "Variant.h"

#include <QRect>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace ole {

// The host's side of one control on a form: the control is created from its class identity
// through the class registry, loaded from the form's stored property bag, placed on its parent
// window, and its events go to one handler. The host calls it only through its dispatch
// interface by member id. Closing (or destroying) the host closes the control.
class HostedControl
{
public:
    // Gets each event: its member id and its arguments (last to first, as sent).
    using EventHandler = std::function<void(DISPID id, DISPPARAMS &params)>;

    // Throws a RuntimeError (429 "Can't create object" with the reason) when the class is not
    // registered, its library is missing or serves no such class, or it is no hostable control.
    HostedControl(const CLSID &clsid, const IID &eventInterface, QWidget *parent,
                  const QRect &pixels, ComPtr<PropertyBag> storedBag, EventHandler onEvent);
    ~HostedControl();
    HostedControl(const HostedControl &) = delete;
    HostedControl &operator=(const HostedControl &) = delete;

    IDispatch *dispatch() const { return m_dispatch.get(); }
    QWidget *window() const;

    Variant call(DISPID id, std::vector<Variant> args = {});
    Variant get(DISPID id);
    void let(DISPID id, const Variant &value);

    // The form's bag: what the control was loaded from, and what save() writes it into.
    PropertyBag &bag() const { return *m_bag; }
    void save();
    // Whether the control reported a change since it was loaded or saved.
    bool isDirty() const;

    void close();

private:
    class Site;

    ComPtr<IDispatch> m_dispatch;
    ComPtr<IHostedControl> m_hosting;
    ComPtr<IConnectionPoint> m_eventPoint;
    DWORD m_cookie = 0;
    ComPtr<PropertyBag> m_bag;
    ComPtr<Site> m_site;
};

} // namespace ole
