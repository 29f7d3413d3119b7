/*
 * Moves the main window into the tray and back. traySequence fills the window's TrayIcon record
 * and adds the icon; restoreSequence fills in the identifying part again and deletes it. While the
 * icon is up, its mouse messages arrive as move events on pichook, and Pichook_MouseMove turns
 * them into a restore or the tray menu. The steps run in separate resumeNext calls, so a runtime
 * error in one does not stop the next.
 */
#include "Tray.h"

#include "App.h"
#include "HandleTable.h"
#include "MDIForm1.h"
#include "NotifyIcon.h"
#include "PictureBox.h"
#include "ResumeNext.h"
#include "Twips.h"
#include "basDosShell.h"

#include <QAction>
#include <QMenu>
#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;
using rt::resumeNext;

Tray::Tray(MDIForm1 &main)
    : QObject(&main)
    , m_main(main)
{
    setObjectName(u"Tray"_s);
    connect(main.pichook, &PictureBox::MouseMove, this, &Tray::Pichook_MouseMove);
    connect(main.Down, &QAction::triggered, this, &Tray::Down_Click);
    connect(main.RestoreM, &QAction::triggered, this, &Tray::RestoreM_Click);
    connect(main.mnuMain, &QAction::triggered, this, &Tray::mnuMain_Click);
}

void Tray::traySequence()
{
    resumeNext([&] { m_main.Hide(); });
    resumeNext([&] { m_main.mnuBar->menuAction()->setVisible(true); });
    // WM_MOUSEMOVE as the callback message makes the shell's reports reach pichook as pointer
    // moves. hWnd and uID together identify the icon, so restoreSequence has to repeat the same
    // pair.
    resumeNext([&] {
        m_main.TrayIcon.cbSize = sizeof(NOTIFYICONDATA);
        m_main.TrayIcon.hWnd = HandleTable::hWnd(m_main.pichook);
        m_main.TrayIcon.uID = 1;
        m_main.TrayIcon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
        m_main.TrayIcon.uCallbackMessage = WM_MOUSEMOVE;
        m_main.TrayIcon.hIcon = HandleTable::hIcon(m_main.windowIcon());
        static const char tip[] = "K Z R - by Morlanth";
        std::memset(m_main.TrayIcon.szTip, ' ', sizeof m_main.TrayIcon.szTip);
        std::memcpy(m_main.TrayIcon.szTip, tip, sizeof tip); // with its NUL
    });
    resumeNext([&] { Shell_NotifyIconA(NIM_ADD, &m_main.TrayIcon); });
    resumeNext([&] { m_main.Hide(); });
    resumeNext([] { App::setTaskVisible(false); });
}

void Tray::Down_Click()
{
    traySequence();
}

void Tray::restoreSequence()
{
    resumeNext([&] {
        m_main.TrayIcon.cbSize = sizeof(NOTIFYICONDATA);
        m_main.TrayIcon.hWnd = HandleTable::hWnd(m_main.pichook);
        m_main.TrayIcon.uID = 1;
    });
    resumeNext([&] { Shell_NotifyIconA(NIM_DELETE, &m_main.TrayIcon); });
    resumeNext([&] {
        m_main.Show();
        // Brought to the front, as a window restored from the tray is expected to be.
        m_main.raise();
        m_main.activateWindow();
    });
    resumeNext([&] { m_main.mnuBar->menuAction()->setVisible(false); });
    // The taskbar entry stays off.
}

void Tray::Pichook_MouseMove(int, int, float X, float)
{
    // The shell reports the icon's mouse message in place of the pointer's x position.
    trayMessage = int(std::lround(twipsToExactPixels(X)));
    // trayMessage is already overwritten at this point, so it shows a dropped message too. The
    // switch below reads it once, before a nested call can change it.
    if (trayBusy)
        return; // dropped, not queued
    trayBusy = true;
    switch (trayMessage) {
    case WM_LBUTTONDOWN:
        break;
    case WM_LBUTTONDBLCLK:
        restoreSequence();
        break;
    case WM_RBUTTONUP:
        resumeNext([&] { m_main.PopupMenu(m_main.mnuBar); });
        break;
    default:
        break;
    }
    trayBusy = false;
}

void Tray::RestoreM_Click()
{
    restoreSequence();
}

void Tray::mnuMain_Click()
{
    restoreSequence();
    // Restoring first takes the icon out while the process still runs. The name passed keeps the
    // main window out of the unloading loop.
    basDosShell::ExitProgram(m_main.Name());
}
