#pragma once

#include "ComPtr.h"

#include <QString>

// Creating objects by class identity: the class registry names the server library, which is
// loaded with dlopen and asked for its class factory through DllGetClassObject. A loaded
// library stays loaded until CoFreeUnusedLibraries finds that DllCanUnloadNow allows it.
constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD clsContext, void *reserved, REFIID riid,
                         void **ppv);
HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown *pUnkOuter, DWORD clsContext, REFIID riid,
                         void **ppv);
HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID *clsid);
void CoFreeUnusedLibraries();

namespace ole {

// As CoCreateInstance, with the reason of a failure as a RuntimeError (429 "Can't create
// object" with the registry's or the loader's own words).
ComPtr<IUnknown> createInstance(const CLSID &clsid, const IID &iid);
// How many server libraries are loaded now.
int loadedLibraryCount();

} // namespace ole
