#pragma once

#include "StrimletExport.h"

#include <OleInterfaces.h>

// The library's only exports: what the platform's loader and registration tool call.
extern "C" {
STRIMLET_EXPORT HRESULT DllRegisterServer();
STRIMLET_EXPORT HRESULT DllUnregisterServer();
STRIMLET_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void **ppv);
STRIMLET_EXPORT HRESULT DllCanUnloadNow();
}
