#pragma once
// Counts the heap allocations of the whole process (C and C++, our code and every library's) for
// the benchmarks' allocations-per-frame counters. Linking allocation_counter.cpp into a program
// replaces malloc and friends with counting forwarders to the C library's own allocator.
#include <cstdint>

namespace bench_support {

/// Allocations (malloc, calloc, realloc, the aligned ones) since the process started.
std::uint64_t AllocationCount();

}  // namespace bench_support
