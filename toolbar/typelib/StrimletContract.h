#pragma once

// Strimlet's published contract, made from StrimletProj.idl at build time: the identities
// (LIBID_, IID_, DIID_, CLSID_ names), the layout of each dual interface, and the id of every
// member (DISPID_ names) as the library's type information gives it. The control and its
// hosts both include this; hosts never link the control library.
#include <automation.h>

#include <IdlHeaderBegin.h>
// The compiler names each class twice, as a typedef and as a class; C++ takes the class only.
#define __Strimlet_FWD_DEFINED__
#define __Buttons_FWD_DEFINED__
#define __About_FWD_DEFINED__
#define __General_FWD_DEFINED__
namespace strimlet {
#include "StrimletProj.h"
} // namespace strimlet
#include <IdlHeaderEnd.h>

#include "StrimletProjMembers.h"
