#pragma once

#include "FormHolder.h"
#include "MDIForm1.h"
#include "splash.h"

// The program's global references to its windows, reached by their designed names:
// kzr::MDIForm1->rez(). The first touch creates and loads the window.
namespace kzr {
inline FormHolder<::MDIForm1> MDIForm1;
inline FormHolder<::splash> splash;
} // namespace kzr
