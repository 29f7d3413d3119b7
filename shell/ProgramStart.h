#pragma once

// What the platform does when KZR starts: claims the per-user instance check, routes the
// desktop's requests to end the program (session end, SIGTERM) to the main window's close
// handler, and loads the start-up screen.
class ProgramStart
{
public:
    // Call with the QApplication made; the caller then runs the event loop.
    static void begin();
    // A request from outside to end the program, with its close reason (vbAppWindows,
    // vbAppTaskManager).
    static void endRequested(int unloadMode);
};
