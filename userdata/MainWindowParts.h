#pragma once

class MDIForm1;

// The parts of the main window that live here, attached in one list: a part missing from the
// build is a build error, not a window that quietly lacks its menus.
class MainWindowParts
{
public:
    // Makes each part as a child of main.
    static void attach(MDIForm1 &main);
    // The program's main window (kzr::MDIForm1) is made with its parts from now on.
    static void install();
};
