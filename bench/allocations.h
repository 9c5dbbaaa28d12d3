#pragma once

// Heap allocations counted for the benchmarks: every benchmark program links
// allocations.cpp, which replaces the global operator new.

#include <cstdint>

namespace codeforge::bench {

/// The number of operator new calls so far in this program.
std::uint64_t allocationCount();

} // namespace codeforge::bench
