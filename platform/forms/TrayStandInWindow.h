#pragma once

#include <QIcon>
#include <QWidget>
#include <cstdint>
#include <functional>

// Stands in for a tray icon where the desktop has no notification area: a small frameless
// window that stays on top in the screen's bottom right corner, shows the icon, carries the tip
// as its title and tooltip, and reports mouse events as the shell's mouse messages.
class TrayStandInWindow : public QWidget
{
    Q_OBJECT
public:
    using Callback = std::function<void(std::uint32_t mouseMessage)>;
    TrayStandInWindow(const QIcon &icon, const QString &tip, Callback callback);

    void setIcon(const QIcon &icon);
    void setTip(const QString &tip);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QIcon m_icon;
    Callback m_callback;
};
