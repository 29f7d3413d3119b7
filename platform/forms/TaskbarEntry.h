#pragma once

class QWidget;

// Whether a top-level window has an entry in the desktop's taskbar. On X11 this is the
// _NET_WM_STATE_SKIP_TASKBAR state; elsewhere it is remembered only.
class TaskbarEntry
{
public:
    static void setShown(QWidget *window, bool shown);
    static bool isShown(const QWidget *window);
};
