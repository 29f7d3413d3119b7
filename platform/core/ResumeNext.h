#pragma once

#include "RuntimeError.h"

#include <utility>

namespace rt {

// Handlers designed to run "with errors ignored statement by statement" pass each statement
// through here: a statement that raises a runtime error is skipped and the handler goes on,
// with no message. Returns whether the statement completed. Anything else a statement throws
// is a fault in the program, not a runtime error, and goes on up.
template <typename Statement> bool resumeNext(Statement &&statement)
{
    try {
        std::forward<Statement>(statement)();
        return true;
    } catch (const RuntimeError &) {
        return false;
    }
}

} // namespace rt
