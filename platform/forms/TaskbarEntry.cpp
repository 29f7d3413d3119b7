/*
 * Records on the widget whether its taskbar entry is to be skipped and, on X11, carries that over
 * to the window manager's state list. The widget's property is written first and is all that a
 * query reads, so the answer is the last one set here, not what the window manager made of it.
 */
#include "TaskbarEntry.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

namespace {
constexpr char kSkipProperty[] = "kzrSkipTaskbar";

// Waits for the server's answer. The zero argument lets the server create a name it does not know,
// so NONE here means that the request failed.
xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    auto cookie = xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

void applyX11(QWindow *window, bool skip)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *c = x11->connection();
    const auto wid = xcb_window_t(window->winId());
    const xcb_atom_t state = internAtom(c, "_NET_WM_STATE");
    const xcb_atom_t skipAtom = internAtom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skipAtom == XCB_ATOM_NONE)
        return;

    // The window's own property: read by the window manager when the window is mapped; the
    // toolkit merges its own states into it rather than replacing it.
    QList<xcb_atom_t> atoms;
    // The write below replaces the whole list, so the states already there are read first and
    // carried over.
    auto cookie = xcb_get_property(c, 0, wid, state, XCB_ATOM_ATOM, 0, 1024);
    if (xcb_get_property_reply_t *reply = xcb_get_property_reply(c, cookie, nullptr)) {
        const auto *data = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        const int n = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
        for (int i = 0; i < n; ++i)
            atoms.append(data[i]);
        free(reply);
    }
    // Removing before adding keeps repeated calls from listing the atom twice.
    atoms.removeAll(skipAtom);
    if (skip)
        atoms.append(skipAtom);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, wid, state, XCB_ATOM_ATOM, 32,
                        uint32_t(atoms.size()), atoms.constData());

    // A mapped window asks the window manager, which owns the state from then on.
    if (window->isVisible()) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = wid;
        event.type = state;
        // data32[2] stays zero from the initialiser, as only one state changes; the 1 in data32[3]
        // marks the sender as an ordinary application.
        event.data.data32[0] = skip ? 1 : 0; // _NET_WM_STATE_ADD / _REMOVE
        event.data.data32[1] = skipAtom;
        event.data.data32[3] = 1;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_send_event(c, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&event));
    }
    // Requests wait in xcb's buffer, and nothing after this point would send them.
    xcb_flush(c);
}
} // namespace

bool TaskbarEntry::canHaveOne(const QWidget *widget)
{
    // A dialog with a parent is also a window in its own right, so the parent is tested
    // separately.
    if (!widget || !widget->isWindow() || widget->parentWidget())
        return false;
    const Qt::WindowType type = widget->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop;
}

void TaskbarEntry::setShown(QWidget *window, bool shown)
{
    if (!window)
        return;
    window->setProperty(kSkipProperty, !shown);
    QWindow *native = window->windowHandle();
    // The handle is tested first because winId() in applyX11 would otherwise create the native
    // window.
    if (native && native->handle() && QGuiApplication::platformName() == u"xcb")
        applyX11(native, !shown);
}

bool TaskbarEntry::isShown(const QWidget *window)
{
    // A property never set reads as false, so a window that setShown has not touched counts as
    // shown.
    return !window->property(kSkipProperty).toBool();
}
