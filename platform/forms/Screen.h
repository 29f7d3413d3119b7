#pragma once

// The screen's application-wide pointer, as the forms runtime's Screen object set it.
enum MousePointerValue : int { vbDefault = 0, vbHourglass = 11 };

class Screen
{
public:
    // vbHourglass shows the busy pointer over every window of the program; vbDefault ends it.
    static void setMousePointer(int pointer);
    static int MousePointer();
};

#include <functional>

// Sounds the desktop's beep.
void Beep();
// Beeps made from now on call sound instead; an empty one gives the desktop's beep back.
void setBeepForTesting(std::function<void()> sound);
