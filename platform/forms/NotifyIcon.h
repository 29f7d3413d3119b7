#pragma once

#include <cstddef>
#include <cstdint>

#include <QString>

// The tray record in its 88-byte ANSI form, field for field as the shell takes it.
struct NOTIFYICONDATA
{
    std::uint32_t cbSize;
    std::uint32_t hWnd; // HandleTable::hWnd of the window that gets the callbacks
    std::uint32_t uID;
    std::uint32_t uFlags;           // NIF_* bits: which of the next three fields are valid
    std::uint32_t uCallbackMessage; // only WM_MOUSEMOVE is delivered (as a mouse move)
    std::uint32_t hIcon;            // HandleTable::hIcon
    char szTip[64];                 // NUL-terminated Latin-1 text
};
static_assert(sizeof(NOTIFYICONDATA) == 88);
static_assert(offsetof(NOTIFYICONDATA, szTip) == 24);

inline constexpr std::uint32_t NIM_ADD = 0;
inline constexpr std::uint32_t NIM_MODIFY = 1;
inline constexpr std::uint32_t NIM_DELETE = 2;

inline constexpr std::uint32_t NIF_MESSAGE = 1;
inline constexpr std::uint32_t NIF_ICON = 2;
inline constexpr std::uint32_t NIF_TIP = 4;

inline constexpr std::uint32_t WM_MOUSEMOVE = 0x200;
inline constexpr std::uint32_t WM_LBUTTONDOWN = 0x201;
inline constexpr std::uint32_t WM_LBUTTONUP = 0x202;
inline constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x203;
inline constexpr std::uint32_t WM_RBUTTONDOWN = 0x204;
inline constexpr std::uint32_t WM_RBUTTONUP = 0x205;

// Adds, changes or removes the icon (hWnd, uID) in the desktop's notification area. Where the
// desktop has none, a small always-on-top window showing the icon stands in. Mouse events on
// the icon reach the window hWnd as the callback message; for WM_MOUSEMOVE that is a mouse
// move whose x, in pixels, is the icon's mouse message (WM_LBUTTONDBLCLK etc.), which the
// window's handler sees as X = message x twips per pixel. Returns nonzero on success: NIM_ADD
// fails for an icon already added, NIM_MODIFY and NIM_DELETE for one that is not.
int Shell_NotifyIconA(std::uint32_t dwMessage, const NOTIFYICONDATA *lpData);

// The icons present, for tests and for the stand-in's owner.
class NotifyIcon
{
public:
    static int count();
    static bool contains(std::uint32_t hWnd, std::uint32_t uID);
    // The tip of the icon, or an empty text when there is none.
    static QString tipOf(std::uint32_t hWnd, std::uint32_t uID);
    // Whether icons use the stand-in window (true) or the desktop's notification area.
    static bool usesStandIn();
    // Forces the stand-in even when the desktop has a notification area (tests), or back.
    static void setForceStandIn(bool force);
    // Delivers an icon mouse message as the desktop would (tests).
    static bool simulate(std::uint32_t hWnd, std::uint32_t uID, std::uint32_t mouseMessage);
};
