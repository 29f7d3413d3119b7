/*
 * Each Qt mouse event becomes a message number that is passed straight to the callback, so the
 * receiver runs inside the event handler. The callback is not checked before a call and must hold
 * a function. Icon and tip can be changed at any time; a new icon only schedules a repaint.
 */
#include "TrayStandInWindow.h"

#include "NotifyIcon.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {
constexpr int kSide = 40;
}

TrayStandInWindow::TrayStandInWindow(const QIcon &icon, const QString &tip, Callback callback)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_icon(icon)
    , m_callback(std::move(callback))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Without tracking, moves would arrive only while a button is held.
    setMouseTracking(true);
    setFixedSize(kSide, kSide);
    setTip(tip);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // right() is the last pixel inside the area: for 1920 pixels from 0, x is 1919 - 40 - 8 =
        // 1871.
        move(area.right() - kSide - 8, area.bottom() - kSide - 8);
    }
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
    m_icon.paint(&painter, rect().adjusted(4, 4, -4, -4));
}

void TrayStandInWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_callback(WM_LBUTTONDOWN);
    else if (event->button() == Qt::RightButton)
        m_callback(WM_RBUTTONDOWN);
}

void TrayStandInWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_callback(WM_LBUTTONUP);
    else if (event->button() == Qt::RightButton)
        m_callback(WM_RBUTTONUP);
}

// Qt sends this instead of the second press, so the right button must report another down here.
void TrayStandInWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_callback(WM_LBUTTONDBLCLK);
    else if (event->button() == Qt::RightButton)
        m_callback(WM_RBUTTONDOWN);
}

void TrayStandInWindow::mouseMoveEvent(QMouseEvent *)
{
    m_callback(WM_MOUSEMOVE);
}
