#pragma once
// Storage for the engine's many small, short-lived pieces: game objects, their components, the
// life tokens behind Ref handles and the objects' component lists. Blocks are kept by size (in
// steps of 16 bytes, up to kLargestPooled) on free lists and handed out again, so an object made
// and destroyed every few frames (a "+N" tile, a thrown tile's records) costs no call into the
// heap once the pool has warmed up. Memory handed back stays with the pool for later objects.
// Thread-safe without a lock: every thread draws from pools of its own, and a block handed back on
// another thread serves that one. Under AddressSanitizer every block comes from the heap, so use
// after free is still caught.
#include <cstddef>
#include <new>

namespace engine {

class ObjectPool {
  public:
    /// Blocks larger than this many bytes go to the heap.
    static constexpr std::size_t kLargestPooled = 1024;

    /// A block of at least `size` bytes, aligned like operator new.
    static void* Allocate(std::size_t size);
    /// Returns a block from Allocate of the same `size`.
    static void Free(void* block, std::size_t size) noexcept;
};

/// A standard allocator drawing from ObjectPool (for the containers and shared tokens of
/// engine objects).
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(ObjectPool::Allocate(n * sizeof(T))); }
    void deallocate(T* block, std::size_t n) noexcept { ObjectPool::Free(block, n * sizeof(T)); }
    template <class U>
    friend bool operator==(const PoolAllocator&, const PoolAllocator<U>&) noexcept {
        return true;
    }
};

}  // namespace engine
