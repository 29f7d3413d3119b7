#pragma once

#include <QIcon>
#include <QList>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

// Stands in for a tray icon where the desktop has no notification area: a small frameless
// window that stays on top near the screen's bottom right corner, shows the icon, carries the
// tip as its title and tooltip, and reports mouse events as the shell's mouse messages.
class TrayStandInWindow : public QWidget
{
    Q_OBJECT
public:
    using Callback = std::function<void(std::uint32_t mouseMessage)>;
    TrayStandInWindow(const QIcon &icon, const QString &tip, Callback callback);

    void setIcon(const QIcon &icon);
    void setTip(const QString &tip);

    // Where a stand-in goes in `area` when `taken` are the places of the others: the corner,
    // else the first free place to its left, row by row upwards.
    static QPoint freePlace(const QRect &area, const QList<QRect> &taken);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void report(std::uint32_t mouseMessage);
    // The places of the stand-ins already shown, of this program and of other copies.
    QList<QRect> otherStandIns() const;

    QIcon m_icon;
    Callback m_callback;
    int m_reporting = 0;
    // The time of a press on the icon that went to a pop-up menu open from a callback.
    std::optional<quint64> m_menuPressTime;
};
