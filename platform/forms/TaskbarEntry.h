#pragma once

class QWidget;

// Whether a top-level window has an entry in the desktop's taskbar. On X11 this is the
// _NET_WM_STATE_SKIP_TASKBAR state; elsewhere it is remembered only.
//
// The state is written on the window's existing native window; a window not created yet keeps
// it for when it is shown. Asking a widget for its native window would create one, and with it
// native windows for its parent's whole family, which no longer compose with a browser view.
class TaskbarEntry
{
public:
    // Only a parentless window can have an entry: not a dialog of another window, a pop-up, a
    // list's drop-down, a menu or a tooltip.
    static bool canHaveOne(const QWidget *widget);
    static void setShown(QWidget *window, bool shown);
    static bool isShown(const QWidget *window);
};
