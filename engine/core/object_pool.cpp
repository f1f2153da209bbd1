#include "engine/core/object_pool.h"

#include <array>
#include <cstdint>
#include <memory>
#include <type_traits>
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

// Each thread has pools of its own, so no block handed out or back waits for a lock (the engine's
// objects are made and destroyed on the main thread; a lock there was an atomic exchange for every
// block). A block may go back on another thread than the one it came from: it then serves that
// thread. Nothing in a thread's pools needs destroying (the chunks are never given back, whatever
// lives in them), so they are read straight from thread storage.
class Pools {
  public:
    void* Allocate(std::size_t size) {
        const std::size_t index = (size + kStep - 1) / kStep - 1;
        FreeBlock*& head = free_[index];
        if (!head) return Carve((index + 1) * kStep);
        FreeBlock* block = head;
        head = block->next;
        return block;
    }

    void Free(void* block, std::size_t size) noexcept {
        const std::size_t index = (size + kStep - 1) / kStep - 1;
        auto* freed = static_cast<FreeBlock*>(block);
        freed->next = free_[index];
        free_[index] = freed;
    }

  private:
    // A block no free list has, cut from the end of the chunk in use. Every size class cuts from
    // the same chunk, and nothing is written ahead of the blocks handed out: the pages of a chunk
    // are first touched by the objects that live there, and a size class that is used a few times
    // costs a few blocks, not a chunk of its own (a first touch of a page costs microseconds).
    // Chunks live as long as the process: objects that outlive static destruction (kept services,
    // the last world) and threads that end leave their blocks where they are.
    void* Carve(std::size_t blockBytes) {
        if (static_cast<std::size_t>(end_ - next_) < blockBytes) {
            next_ = new std::byte[kChunkBytes];  // not zeroed
            end_ = next_ + kChunkBytes;
        }
        std::byte* block = next_;
        next_ += blockBytes;
        return block;
    }

    std::array<FreeBlock*, kClasses> free_{};
    std::byte* next_ = nullptr;  // the unused rest of the last chunk: [next_, end_)
    std::byte* end_ = nullptr;
};

static_assert(std::is_trivially_destructible_v<Pools>);
constinit thread_local Pools thePools;

}  // namespace
#endif

void* ObjectPool::Allocate(std::size_t size) {
#ifndef RINGFALL_POOL_BYPASS
    if (size > 0 && size <= kLargestPooled) return thePools.Allocate(size);
#endif
    return ::operator new(size);
}

void ObjectPool::Free(void* block, std::size_t size) noexcept {
    if (!block) return;
#ifndef RINGFALL_POOL_BYPASS
    if (size > 0 && size <= kLargestPooled) {
        thePools.Free(block, size);
        return;
    }
#endif
    ::operator delete(block, size);
}

}  // namespace engine
