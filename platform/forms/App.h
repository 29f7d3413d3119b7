#pragma once

#include <QString>
#include <functional>

// Facts about the running program, as the forms runtime's App and Screen objects gave them.
class App
{
public:
    // The program's folder: the folder of the executable, without a trailing separator.
    static QString Path();
    static void setPath(const QString &path); // tests point it at their own copy of the data

    // The title message boxes carry; "KZR" unless set.
    static QString Title();
    static void setTitle(const QString &title);

    // Whether another copy of the program is already running for this user. The first call
    // decides, by taking a lock file in the user's configuration folder that this process
    // then holds until it ends (a lock left by a crashed copy is taken over).
    static bool PrevInstance();

    // The program's taskbar visibility. Off: no window of the program gets a taskbar entry
    // on the desktop, also windows shown later.
    static bool TaskVisible();
    static void setTaskVisible(bool visible);

    static int TwipsPerPixelX();
    static int TwipsPerPixelY();

    // Ends the program at once: no further handler runs, no window is closed.
    static void End();
    // While set, End() calls this instead of ending the process (tests). Empty restores.
    static void setEndHandlerForTesting(std::function<void()> handler);

    // Drops the instance lock and the cached answer (tests).
    static void resetInstanceForTesting();
};
