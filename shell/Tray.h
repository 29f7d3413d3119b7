#pragma once

#include <QObject>

class MDIForm1;

// The main window's place in the tray: the icon of its TrayIcon record on the hidden pichook,
// the icon's callbacks and the tray menu. Lives as a child of the main window.
class Tray : public QObject
{
    Q_OBJECT
public:
    explicit Tray(MDIForm1 &main);

    // Hides the window and puts its icon in the tray; restore takes the icon out and shows it.
    void traySequence();
    void restoreSequence();

    void Down_Click();
    void Pichook_MouseMove(int Button, int Shift, float X, float Y);
    void RestoreM_Click();
    void mnuMain_Click();

    // The last callback's mouse message, and whether one is being handled.
    int trayMessage = 0;
    bool trayBusy = false;

private:
    MDIForm1 &m_main;
};
