#pragma once

#include "OleTypes.h"

namespace ole {

// One member of an interface as late binding finds it, as oletool writes it from a type
// library: its name, its id, the ways it is invoked (INVOKE_FUNC 1, INVOKE_PROPERTYGET 2,
// INVOKE_PROPERTYPUT 4, INVOKE_PROPERTYPUTREF 8, or-ed), and a method's parameter count.
struct DispatchMember
{
    const char *name;
    DISPID id;
    int invokeKinds;
    int paramCount;

    constexpr bool isMethod() const { return invokeKinds & 1; }
};

} // namespace ole
