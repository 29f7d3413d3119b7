#pragma once

#include "Variant.h"

#include <vector>

// Late-bound calls by member id, the way a host reaches a control: arguments in their natural
// order; a failure becomes the runtime error it carries (number and text from EXCEPINFO).
namespace ole {

Variant invokeMember(IDispatch *object, DISPID id, WORD flags, std::vector<Variant> &args);
Variant callMethod(IDispatch *object, DISPID id, std::vector<Variant> &args);
Variant getProperty(IDispatch *object, DISPID id);
void putProperty(IDispatch *object, DISPID id, const Variant &value);
// The member id of a name, or DISPID_UNKNOWN.
DISPID memberId(IDispatch *object, const QString &name);

} // namespace ole
