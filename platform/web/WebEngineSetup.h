#pragma once

// What the browser engine needs before the QApplication exists.
class WebEngineSetup
{
public:
    // Shares OpenGL contexts between windows, as the engine requires, and turns the engine's
    // sandbox off when (and only when) the process runs as root, where it cannot start.
    static void prepareBeforeApplication();
};
