#pragma once

// Heap allocations counted for the benchmarks: every benchmark program links
// allocations.cpp, which replaces the global operator new.

#include <cstdint>

namespace codeforge::bench {

/// The number of operator new calls so far in this program.
std::uint64_t allocationCount();

/// Whether heldBytes() and peakHeldBytes() are measured here: in a benchmark
/// built with CODEFORGE_BENCH_HEAP_BYTES, with glibc, which tells the size of
/// each block it gave.
bool heapBytesMeasured();

/// The bytes of the blocks operator new gave and operator delete has not
/// taken back, as the heap sizes them.
std::uint64_t heldBytes();

/// The most heldBytes() has been since the last resetPeak().
std::uint64_t peakHeldBytes();

/// Starts peakHeldBytes() again from what is held now.
void resetPeak();

} // namespace codeforge::bench
