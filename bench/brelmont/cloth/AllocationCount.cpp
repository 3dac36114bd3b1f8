// Replaces the global allocation functions with counting ones.
#include "bench/brelmont/cloth/AllocationCount.h"

#include <cstdlib>
#include <new>

// This counts requests, not live blocks: new adds one even when malloc then fails, and delete
// subtracts nothing.
std::atomic<long> g_Allocations{0};

void* operator new(std::size_t size) {
    ++g_Allocations;
    // malloc(0) may return null, which would throw here, so zero asks for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
