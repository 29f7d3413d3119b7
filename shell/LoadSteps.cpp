/*
 * Keeps one table of load actions for the whole program: set fills it, and run calls the entry if
 * there is one.
 */
#include "LoadSteps.h"

#include <map>

namespace {
std::map<LoadStep, LoadSteps::Step> &steps()
{
    // Built on first use, so static initialisers may call set.
    static std::map<LoadStep, LoadSteps::Step> s;
    return s;
}
} // namespace

void LoadSteps::set(LoadStep step, Step action)
{
    steps()[step] = std::move(action);
}

bool LoadSteps::isSet(LoadStep step)
{
    const auto it = steps().find(step);
    return it != steps().end() && it->second;
}

void LoadSteps::run(LoadStep step, MDIForm1 &form)
{
    const auto it = steps().find(step);
    if (it != steps().end() && it->second)
        it->second(form);
}

void LoadSteps::clearForTesting()
{
    steps().clear();
}
