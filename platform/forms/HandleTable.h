#pragma once

#include <QIcon>
#include <cstdint>

class QWidget;

// 32-bit handles for windows and icons, for records laid out as the platform laid them out
// (the tray record carries an hWnd and an hIcon). A handle stays unique for the run; a
// destroyed window's handle resolves to nullptr.
class HandleTable
{
public:
    static std::uint32_t hWnd(QWidget *window);
    static QWidget *window(std::uint32_t handle);
    static std::uint32_t hIcon(const QIcon &icon);
    static QIcon icon(std::uint32_t handle);
};
