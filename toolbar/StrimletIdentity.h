#pragma once

#include <StrimletContract.h>

// What the control library publishes beyond its IDL; identities and member ids come from
// StrimletContract.h.
namespace strimlet {

// The control's property pages, in the order it names them.
constexpr CLSID PropertyPages[] = {CLSID_About, CLSID_General, CLSID_Buttons};

constexpr DWORD MiscStatus = 0x00038191;
constexpr int ToolboxBitmapId = 30000;

} // namespace strimlet
