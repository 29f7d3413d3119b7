#include "NotifyIcon.h"

#include "HandleTable.h"
#include "TrayStandInWindow.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>
#include <list>

namespace {

// One icon as last set. showEntry fills one of the two guarded pointers, and each becomes null if
// its object is destroyed elsewhere.
struct TrayEntry
{
    std::uint32_t hWnd = 0;
    std::uint32_t uID = 0;
    std::uint32_t callbackMessage = 0;
    QIcon icon;
    QString tip;
    QPointer<QSystemTrayIcon> trayIcon;
    QPointer<TrayStandInWindow> standIn;
};

bool g_forceStandIn = false;

// A std::list keeps the addresses of the other entries valid when one is added or removed.
std::list<TrayEntry> &entries()
{
    static std::list<TrayEntry> list;
    return list;
}

TrayEntry *find(std::uint32_t hWnd, std::uint32_t uID)
{
    for (TrayEntry &e : entries()) {
        if (e.hWnd == hWnd && e.uID == uID)
            return &e;
    }
    return nullptr;
}

QString tipText(const char (&tip)[64])
{
    // Stops at the end of the array, so a tip that fills all 64 bytes needs no NUL.
    qsizetype length = 0;
    while (length < 64 && tip[length] != '\0')
        ++length;
    return QString::fromLatin1(tip, length);
}

// The shell posts the icon's mouse message to the owner window as its callback message; a
// WM_MOUSEMOVE callback is a mouse move with the message as its x position.
void deliver(std::uint32_t hWnd, std::uint32_t uID, std::uint32_t mouseMessage)
{
    const TrayEntry *entry = find(hWnd, uID);
    // An entry that never passed NIF_MESSAGE still has callback 0 and receives nothing.
    if (!entry || entry->callbackMessage != WM_MOUSEMOVE)
        return;
    QWidget *target = HandleTable::window(hWnd);
    if (!target)
        return;
    // A left double-click, 0x203, arrives as x = 515 pixels.
    QMouseEvent move(QEvent::MouseMove, QPointF(mouseMessage, 0), QPointF(QCursor::pos()),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // The handler runs before this returns and may remove the icon; entry must not be used
    // afterwards.
    QCoreApplication::sendEvent(target, &move);
}

// Takes over just the fields flagged as valid, then refreshes what is on screen. During NIM_ADD
// both pointers are still null, and showEntry displays the stored values.
void apply(TrayEntry &e, const NOTIFYICONDATA &data)
{
    if (data.uFlags & NIF_MESSAGE)
        e.callbackMessage = data.uCallbackMessage;
    if (data.uFlags & NIF_ICON)
        e.icon = HandleTable::icon(data.hIcon);
    if (data.uFlags & NIF_TIP)
        e.tip = tipText(data.szTip);
    if (e.trayIcon) {
        e.trayIcon->setIcon(e.icon);
        e.trayIcon->setToolTip(e.tip);
    }
    if (e.standIn) {
        e.standIn->setIcon(e.icon);
        e.standIn->setTip(e.tip);
    }
}

void showEntry(TrayEntry &e)
{
    const std::uint32_t hWnd = e.hWnd;
    const std::uint32_t uID = e.uID;
    // Decided once, when the icon is added; a later change leaves icons already shown as they are.
    if (NotifyIcon::usesStandIn()) {
        e.standIn = new TrayStandInWindow(
            e.icon, e.tip, [hWnd, uID](std::uint32_t message) { deliver(hWnd, uID, message); });
        e.standIn->show();
        return;
    }
    e.trayIcon = new QSystemTrayIcon(e.icon);
    e.trayIcon->setToolTip(e.tip);
    // The notification area reports clicks, not presses: each becomes the press and release.
    QObject::connect(e.trayIcon, &QSystemTrayIcon::activated, e.trayIcon,
                     [hWnd, uID](QSystemTrayIcon::ActivationReason reason) {
                         switch (reason) {
                         case QSystemTrayIcon::Trigger:
                             deliver(hWnd, uID, WM_LBUTTONDOWN);
                             deliver(hWnd, uID, WM_LBUTTONUP);
                             break;
                         // Sends the double-click message alone, without a press and release
                         // around it.
                         case QSystemTrayIcon::DoubleClick:
                             deliver(hWnd, uID, WM_LBUTTONDBLCLK);
                             break;
                         case QSystemTrayIcon::Context:
                             deliver(hWnd, uID, WM_RBUTTONDOWN);
                             deliver(hWnd, uID, WM_RBUTTONUP);
                             break;
                         default:
                             break;
                         }
                     });
    e.trayIcon->show();
}

// Deferred: the icon is often removed from inside its own mouse callback.
void dispose(TrayEntry &e)
{
    if (e.trayIcon) {
        e.trayIcon->hide();
        e.trayIcon->deleteLater();
    }
    if (e.standIn) {
        e.standIn->hide();
        e.standIn->deleteLater();
    }
}

} // namespace

int Shell_NotifyIconA(std::uint32_t dwMessage, const NOTIFYICONDATA *lpData)
{
    // A record that declares fewer than 88 bytes is refused; a larger size passes.
    if (!lpData || lpData->cbSize < sizeof(NOTIFYICONDATA))
        return 0;
    TrayEntry *existing = find(lpData->hWnd, lpData->uID);
    switch (dwMessage) {
    case NIM_ADD: {
        // The owner window must exist already, with its handle obtained from HandleTable::hWnd.
        if (existing || !HandleTable::window(lpData->hWnd))
            return 0;
        TrayEntry &e = entries().emplace_back();
        e.hWnd = lpData->hWnd;
        e.uID = lpData->uID;
        apply(e, *lpData);
        showEntry(e);
        return 1;
    }
    case NIM_MODIFY:
        if (!existing)
            return 0;
        apply(*existing, *lpData);
        return 1;
    case NIM_DELETE:
        if (!existing)
            return 0;
        dispose(*existing);
        // Matched by address, so existing dangles from here on.
        entries().remove_if([existing](const TrayEntry &e) { return &e == existing; });
        return 1;
    default:
        return 0;
    }
}

int NotifyIcon::count()
{
    return int(entries().size());
}

bool NotifyIcon::contains(std::uint32_t hWnd, std::uint32_t uID)
{
    return find(hWnd, uID) != nullptr;
}

QString NotifyIcon::tipOf(std::uint32_t hWnd, std::uint32_t uID)
{
    const TrayEntry *e = find(hWnd, uID);
    return e ? e->tip : QString();
}

bool NotifyIcon::usesStandIn()
{
    return g_forceStandIn || !QSystemTrayIcon::isSystemTrayAvailable();
}

void NotifyIcon::setForceStandIn(bool force)
{
    g_forceStandIn = force;
}

// True means the icon exists, not that a window received the message: deliver may still drop it.
bool NotifyIcon::simulate(std::uint32_t hWnd, std::uint32_t uID, std::uint32_t mouseMessage)
{
    if (!find(hWnd, uID))
        return false;
    deliver(hWnd, uID, mouseMessage);
    return true;
}
