#pragma once
// Counts the heap allocations of the whole process (C and C++, our code and every library's) for
// the benchmarks' allocations-per-frame counters. Linking allocation_counter.cpp into a program
// replaces malloc and friends with counting forwarders to the C library's own allocator.
#include <cstdint>

namespace bench_support {

/// Allocations (malloc, calloc, realloc, the aligned ones) since the process started.
std::uint64_t AllocationCount();

/// Of those, the ones made by the GL driver and the window system's libraries themselves (Mesa,
/// LLVM, GLX/EGL, X11 and xcb, libepoxy), told by where the call came from; counted only from
/// NoteDriverLibraries on. A software driver allocates in every draw call and on its rasterising
/// threads, whatever the game does: the game's own allocations are the difference.
std::uint64_t DriverAllocationCount();

/// Notes where the driver's libraries lie in memory; call it once they are loaded (each window opened).
void NoteDriverLibraries();

}  // namespace bench_support
