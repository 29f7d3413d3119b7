#pragma once

#include <StrimletContract.h>

// KZR's record of the category toolbar component: what the main window creates Toolbar1 from.
// Its identities and member ids are the control's own contract (KZR does not link the control
// library).
namespace Toolbar1Component {

constexpr CLSID ClassId = strimlet::CLSID_Strimlet;
constexpr IID DefaultInterface = strimlet::IID__Strimlet;
constexpr IID EventInterface = strimlet::DIID___Strimlet;
constexpr const char *FileName = "libstrimlet.so";
constexpr const char *ProgId = "StrimletProj.Strimlet";
// The library's own name in its version block.
constexpr const char *InternalName = "Strimlet";

} // namespace Toolbar1Component
