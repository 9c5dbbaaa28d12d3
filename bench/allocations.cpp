#include "bench/allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Counting the bytes held costs every allocation a call into the heap and
// an atomic update: only the benchmarks that report memory
// (CODEFORGE_BENCH_HEAP_BYTES) pay for it, so that the others time what
// they always timed.
#if defined(__GLIBC__) && defined(CODEFORGE_BENCH_HEAP_BYTES)
#define CODEFORGE_HEAP_BYTES 1
#include <malloc.h>
#else
#define CODEFORGE_HEAP_BYTES 0
#endif

namespace {

std::atomic<std::uint64_t> allocations{0};
std::atomic<std::uint64_t> held{0};
std::atomic<std::uint64_t> peak{0};

/// The size of a block the heap gave; 0 where the heap does not tell it.
std::uint64_t blockSize(void* memory)
{
#if CODEFORGE_HEAP_BYTES
    return malloc_usable_size(memory);
#else
    (void)memory;
    return 0;
#endif
}

void took(void* memory)
{
    if constexpr (!CODEFORGE_HEAP_BYTES) {
        return;
    }
    const std::uint64_t size = blockSize(memory);
    const std::uint64_t now = held.fetch_add(size, std::memory_order_relaxed) + size;
    std::uint64_t most = peak.load(std::memory_order_relaxed);
    while (now > most && !peak.compare_exchange_weak(most, now, std::memory_order_relaxed)) {
    }
}

void gaveBack(void* memory)
{
    if constexpr (!CODEFORGE_HEAP_BYTES) {
        return;
    }
    held.fetch_sub(blockSize(memory), std::memory_order_relaxed);
}

} // namespace

std::uint64_t codeforge::bench::allocationCount()
{
    return allocations.load(std::memory_order_relaxed);
}

bool codeforge::bench::heapBytesMeasured()
{
    return CODEFORGE_HEAP_BYTES != 0;
}

std::uint64_t codeforge::bench::heldBytes()
{
    return held.load(std::memory_order_relaxed);
}

std::uint64_t codeforge::bench::peakHeldBytes()
{
    return peak.load(std::memory_order_relaxed);
}

void codeforge::bench::resetPeak()
{
    peak.store(held.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

// The replacements pair malloc with free; GCC, seeing them inlined into code
// that calls operator new, takes free for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        took(memory);
        return memory;
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void operator delete(void* memory) noexcept
{
    gaveBack(memory);
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    operator delete(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    gaveBack(memory);
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    operator delete(memory);
}

#pragma GCC diagnostic pop
