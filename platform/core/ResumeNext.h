#pragma once

#include <exception>
#include <utility>

namespace rt {

// Handlers designed to run "with errors ignored statement by statement" pass each statement
// through here: a statement that fails is skipped and the handler goes on, with no message.
// Returns whether the statement completed.
template<typename Statement>
bool resumeNext(Statement &&statement) noexcept
{
    try {
        std::forward<Statement>(statement)();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace rt
