#pragma once

#include <QString>

// The shutdown module.
namespace basDosShell {

// False at start; set by the first ExitProgram and never cleared.
extern bool ShuttingDown;

// Ends the program once: unloads every loaded window whose name differs from keep (compared
// without regard to case), from the last loaded to the first, then ends the process at once.
// A second call returns at once.
void ExitProgram(const QString &keep);

} // namespace basDosShell
