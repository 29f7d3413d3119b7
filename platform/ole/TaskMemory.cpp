#include "OleInterfaces.h"

#include <cstdlib>

// Plain malloc and free: every module in the process shares the C library's heap.
void *CoTaskMemAlloc(std::size_t size)
{
    return std::malloc(size ? size : 1);
}

void CoTaskMemFree(void *memory)
{
    std::free(memory);
}
