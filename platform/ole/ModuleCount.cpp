/*
 * Keeps the tally in one atomic, so threads can change it without a lock.
 */
#include "ModuleCount.h"

#include <atomic>

namespace ole::ModuleCount {

namespace {
std::atomic<long> g_count{0};
}

void increment()
{
    ++g_count;
}
void decrement()
{
    --g_count;
}
long count()
{
    return g_count.load();
}

} // namespace ole::ModuleCount
