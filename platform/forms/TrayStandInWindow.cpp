#include "TrayStandInWindow.h"

#include "NotifyIcon.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleHints>
#include <QWindow>

#include <algorithm>

#include <cstdlib>
#include <xcb/xcb.h>

namespace {
constexpr int kSide = 40;
constexpr int kGap = 8;
// Marks the stand-ins on the display, so that another copy of the program finds them.
constexpr char kRole[] = "kzr-tray-stand-in";

// The stand-ins mapped on the display, found by their role, in root coordinates.
QList<QRect> standInsOnDisplay(const QWidget *except)
{
    QList<QRect> found;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return found;
    xcb_connection_t *c = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const char roleName[] = "WM_WINDOW_ROLE";
    // Here the server is asked not to create the name: if it is unknown, no window can carry a
    // role and the list is empty.
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof roleName - 1, roleName), nullptr);
    if (!atom)
        return found;
    const xcb_atom_t roleAtom = atom->atom;
    free(atom);
    if (roleAtom == XCB_ATOM_NONE)
        return found;
    // Called from the constructor, this window usually has no native handle yet; the id is then 0,
    // which no child window has.
    const QWindow *own = except->windowHandle();
    const xcb_window_t ownId = own && own->handle() ? xcb_window_t(own->winId()) : 0;

    // Only the root's direct children are looked at, so the geometry read below is already in root
    // coordinates.
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree)
        return found;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    const int n = xcb_query_tree_children_length(tree);
    for (int i = 0; i < n; ++i) {
        const xcb_window_t w = children[i];
        if (w == ownId)
            continue;
        xcb_get_window_attributes_reply_t *attributes =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
        // A window can vanish between the tree query and this one; its missing reply counts as not
        // viewable.
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attributes);
        if (!viewable)
            continue;
        xcb_get_property_reply_t *role = xcb_get_property_reply(
            c, xcb_get_property(c, 0, w, roleAtom, XCB_ATOM_STRING, 0, 64), nullptr);
        // The property has no terminating zero, so the length must match exactly before the bytes
        // are compared.
        const bool ours = role && xcb_get_property_value_length(role) == int(sizeof kRole - 1) &&
                          qstrncmp(static_cast<const char *>(xcb_get_property_value(role)), kRole,
                                   sizeof kRole - 1) == 0;
        free(role);
        if (!ours)
            continue;
        xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
        if (g)
            found << QRect(g->x, g->y, g->width, g->height);
        free(g);
    }
    free(tree);
    return found;
}
} // namespace

TrayStandInWindow::TrayStandInWindow(const QIcon &icon, const QString &tip, Callback callback)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_icon(icon)
    , m_callback(std::move(callback))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The stand-in is never the active window, and its tip must show all the same.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    // Without tracking, moves would arrive only while a button is held.
    setMouseTracking(true);
    setFixedSize(kSide, kSide);
    // Set before the window is shown, so that a copy finding it mapped can also read its role.
    setWindowRole(QString::fromLatin1(kRole));
    setTip(tip);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(freePlace(screen->availableGeometry(), otherStandIns()));
}

// For an area of 1920 x 1040 at 0,0 the corner place is 1871,991, since right() is 1919 and 48 is
// taken off for side and gap. The grid then has 39 columns and 21 rows, and with the corner taken
// the next place is 1823,991. If every place is taken the corner is returned and the windows
// overlap.
QPoint TrayStandInWindow::freePlace(const QRect &area, const QList<QRect> &taken)
{
    const QPoint corner(area.right() - kSide - kGap, area.bottom() - kSide - kGap);
    const int step = kSide + kGap;
    const int columns = std::max(1, (area.width() - kGap) / step);
    const int rows = std::max(1, (area.height() - kGap) / step);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const QRect place(corner - QPoint(column * step, row * step), QSize(kSide, kSide));
            const bool free = std::none_of(taken.begin(), taken.end(),
                                           [&](const QRect &r) { return r.intersects(place); });
            if (free)
                return place.topLeft();
        }
    }
    return corner;
}

QList<QRect> TrayStandInWindow::otherStandIns() const
{
    QList<QRect> taken;
    if (QGuiApplication::platformName() == u"xcb")
        taken = standInsOnDisplay(this);
    // This program's own, also where the display cannot be asked.
    for (const QWidget *w : QApplication::topLevelWidgets()) {
        // On X11 a window of this program can be listed twice, which does not matter to freePlace:
        // it only tests for overlap.
        if (w != this && w->isVisible() && qobject_cast<const TrayStandInWindow *>(w))
            taken << w->frameGeometry();
    }
    return taken;
}

void TrayStandInWindow::setIcon(const QIcon &icon)
{
    m_icon = icon;
    update();
}

void TrayStandInWindow::setTip(const QString &tip)
{
    setWindowTitle(tip);
    setToolTip(tip);
}

void TrayStandInWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    // The margin of 4 on each side leaves the icon 32 x 32 of the 40 pixel square.
    m_icon.paint(&painter, rect().adjusted(4, 4, -4, -4));
}

// A callback that runs its own event loop can lead back here, for instance through a mouse move.
// The count then goes 0, 1, 2, 1, 0, so the filter is installed once and stays until the outermost
// call ends. The callback must not be empty, and this window must outlive it because the count is
// read afterwards.
void TrayStandInWindow::report(std::uint32_t mouseMessage)
{
    // A callback may open a pop-up menu (the tray menu) and wait for it: presses on the icon
    // meanwhile go to the menu, and are watched for.
    if (m_reporting++ == 0)
        qApp->installEventFilter(this);
    m_callback(mouseMessage);
    if (--m_reporting == 0)
        qApp->removeEventFilter(this);
}

bool TrayStandInWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Presses on this window reach its own handlers, and the widget test leaves out the native
    // window object, which sees the same press first.
    if (event->type() == QEvent::MouseButtonPress && watched != this && watched->isWidgetType()) {
        const auto *press = static_cast<const QMouseEvent *>(event);
        if (geometry().contains(press->globalPosition().toPoint()))
            m_menuPressTime = press->timestamp();
    }
    // The filter only watches; the press still reaches the menu.
    return false;
}

void TrayStandInWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        report(WM_LBUTTONDOWN);
    else if (event->button() == Qt::RightButton)
        report(WM_RBUTTONDOWN);
}

void TrayStandInWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        report(WM_LBUTTONUP);
    else if (event->button() == Qt::RightButton)
        report(WM_RBUTTONUP);
}

// The toolkit sends this event in place of the second press, so a button-down or double-click
// message has to come from here. With an interval of 400 ms, a menu press at 1000 and this event
// at 1300 are 300 apart, and a left click is reported as a plain press. The right button is
// reported as a plain press in either case.
void TrayStandInWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The toolkit pairs this click with one that went to the menu and closed it; on the
    // desktop that one belonged to the menu alone, and this is a first click.
    const bool pairsWithMenuPress =
        m_menuPressTime && event->timestamp() - *m_menuPressTime <=
                               quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    // Cleared whatever the outcome, so one menu press affects at most one double click.
    m_menuPressTime.reset();
    if (event->button() == Qt::LeftButton)
        report(pairsWithMenuPress ? WM_LBUTTONDOWN : WM_LBUTTONDBLCLK);
    else if (event->button() == Qt::RightButton)
        report(WM_RBUTTONDOWN);
}

void TrayStandInWindow::mouseMoveEvent(QMouseEvent *)
{
    report(WM_MOUSEMOVE);
}
