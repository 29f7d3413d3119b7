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

// Sounds the desktop's beep.
void Beep();
