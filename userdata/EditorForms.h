#pragma once

#include "FormHolder.h"
#include "dbURL.h"
#include "dbWebCapt.h"

// The program's references to the record editor windows; the first touch loads one.
namespace kzr {
inline FormHolder<::dbURL> dbURL;
inline FormHolder<::dbWebCapt> dbWebCapt;
} // namespace kzr
