#pragma once

// Live objects and server locks of the module this code is linked into (each server library
// links its own copy of this layer); DllCanUnloadNow answers from it.
namespace ole::ModuleCount {

void increment();
void decrement();
long count();

} // namespace ole::ModuleCount
