#pragma once

#include "TypeLibrary.h"

#include <memory>

namespace ole {

// The standard automation library ("stdole2.tlb", version 2.0) that every system has and
// that libraries import IUnknown and IDispatch from. There is no registry of type libraries
// here, so this one is built in: an imported type of it resolves to its description.
class StandardTypeLibrary
{
public:
    static const GUID &libraryId();
    // Read once per process; null if the built-in bytes did not read (they always should).
    static std::shared_ptr<const TypeLibrary> library();
    // Whether an import names this library.
    static bool isImport(const TypeLibrary::Import &import);
};

} // namespace ole
