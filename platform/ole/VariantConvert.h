#pragma once

#include "Variant.h"

#include <QString>

// The runtime's side of the conversions: a value that does not convert raises the runtime
// error (6 overflow, 13 type mismatch, 94 invalid use of Null) instead of returning a code.
namespace ole {

SHORT toInt16(const VARIANT &value);
LONG toInt32(const VARIANT &value);
float toSingle(const VARIANT &value);
double toDouble(const VARIANT &value);
bool toBool(const VARIANT &value);
QString toText(const VARIANT &value);
// Any conversion; the result's type is 'vt'.
Variant convert(const VARIANT &value, VARTYPE vt);

} // namespace ole
