#include "engine/core/object_pool.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define RINGFALL_POOL_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RINGFALL_POOL_BYPASS 1
#endif
#endif

namespace engine {

#ifndef RINGFALL_POOL_BYPASS
namespace {

constexpr std::size_t kStep = 16;  // bytes; also the blocks' alignment (that of operator new)
constexpr std::size_t kClasses = ObjectPool::kLargestPooled / kStep;
constexpr std::size_t kChunkBytes = 64 * 1024;

static_assert(kStep >= alignof(std::max_align_t));

struct FreeBlock {
    FreeBlock* next;
};

// Held for a few instructions, and almost only by the main thread: a spin costs less than a
// mutex's call and bookkeeping, which showed in building a level.
class SpinLock {
  public:
    void lock() noexcept {
        while (flag_.exchange(true, std::memory_order_acquire)) {
            while (flag_.load(std::memory_order_relaxed)) {
            }
        }
    }
    void unlock() noexcept { flag_.store(false, std::memory_order_release); }

  private:
    std::atomic<bool> flag_{false};
};

class Pools {
  public:
    void* Allocate(std::size_t size) {
        const std::size_t index = (size + kStep - 1) / kStep - 1;
        std::lock_guard guard(lock_);
        FreeBlock*& head = free_[index];
        if (!head) return Carve((index + 1) * kStep);
        FreeBlock* block = head;
        head = block->next;
        return block;
    }

    void Free(void* block, std::size_t size) noexcept {
        const std::size_t index = (size + kStep - 1) / kStep - 1;
        std::lock_guard guard(lock_);
        auto* freed = static_cast<FreeBlock*>(block);
        freed->next = free_[index];
        free_[index] = freed;
    }

  private:
    // A block no free list has, cut from the end of the chunk in use. Every size class cuts from
    // the same chunk, and nothing is written ahead of the blocks handed out: the pages of a chunk
    // are first touched by the objects that live there, and a size class that is used a few times
    // costs a few blocks, not a chunk of its own (a first touch of a page costs microseconds).
    void* Carve(std::size_t blockBytes) {
        if (static_cast<std::size_t>(end_ - next_) < blockBytes) {
            chunks_.push_back(std::unique_ptr<std::byte[]>(new std::byte[kChunkBytes]));  // not zeroed
            next_ = chunks_.back().get();
            end_ = next_ + kChunkBytes;
        }
        std::byte* block = next_;
        next_ += blockBytes;
        return block;
    }

    SpinLock lock_;
    std::array<FreeBlock*, kClasses> free_{};
    std::vector<std::unique_ptr<std::byte[]>> chunks_;
    std::byte* next_ = nullptr;  // the unused rest of the last chunk: [next_, end_)
    std::byte* end_ = nullptr;
};

// Never destroyed: objects that outlive static destruction (kept services, the last world) still
// hand their blocks back to it. Constant-initialised, so a call does not first ask whether it was
// made yet (every object, component and handle of a level passes through here).
union PoolsHolder {
    constexpr PoolsHolder() : pools() {}
    ~PoolsHolder() {}
    Pools pools;
};
constinit PoolsHolder thePools;

inline Pools& ThePools() {
    return thePools.pools;
}

}  // namespace
#endif

void* ObjectPool::Allocate(std::size_t size) {
#ifndef RINGFALL_POOL_BYPASS
    if (size > 0 && size <= kLargestPooled) return ThePools().Allocate(size);
#endif
    return ::operator new(size);
}

void ObjectPool::Free(void* block, std::size_t size) noexcept {
    if (!block) return;
#ifndef RINGFALL_POOL_BYPASS
    if (size > 0 && size <= kLargestPooled) {
        ThePools().Free(block, size);
        return;
    }
#endif
    ::operator delete(block, size);
}

}  // namespace engine
