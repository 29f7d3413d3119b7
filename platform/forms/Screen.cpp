#include "Screen.h"

#include <QApplication>
#include <QCursor>

namespace {
int g_pointer = vbDefault;
std::function<void()> &beepForTesting()
{
    static std::function<void()> sound;
    return sound;
}
} // namespace

void Screen::setMousePointer(int pointer)
{
    if (pointer == g_pointer)
        return;
    // One override at a time, so a later vbDefault always ends the busy pointer.
    if (g_pointer != vbDefault)
        QApplication::restoreOverrideCursor();
    if (pointer == vbHourglass)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    g_pointer = pointer == vbHourglass ? vbHourglass : vbDefault;
}

int Screen::MousePointer()
{
    return g_pointer;
}

void Beep()
{
    if (beepForTesting())
        beepForTesting()();
    else
        QApplication::beep();
}

void setBeepForTesting(std::function<void()> sound)
{
    beepForTesting() = std::move(sound);
}
