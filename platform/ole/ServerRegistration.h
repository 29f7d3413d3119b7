#pragma once

#include "OleTypes.h"

#include <QString>

namespace ole {

// What the platform's registration tool does: loads a server library by path and calls its
// DllRegisterServer or DllUnregisterServer. The library stays loaded for the rest of the
// process. On failure 'error' says why.
HRESULT registerServer(const QString &libraryPath, QString *error = nullptr);
HRESULT unregisterServer(const QString &libraryPath, QString *error = nullptr);

// The file of the module that holds 'address' (a server finds its own path with it).
QString modulePathOf(const void *address);

} // namespace ole
