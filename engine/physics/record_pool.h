#pragma once
// A pool of records addressed by generational handles. Records live in fixed blocks, so their
// addresses stay put (Bullet objects point at them); a released slot is reset, keeps the
// capacity of its buffers, and is handed out again under a new generation, so every handle to
// the old record reads as none.
#include <array>
#include <cassert>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/record_handle.h"

namespace engine::physics_detail {

/// T: default-constructible, with Reset() returning it to its default state.
template <class T, class Tag>
class RecordPool {
  public:
    /// Handles to records of this pool.
    using Handle = RecordHandle<Tag>;

    /// A fresh record and its handle.
    Handle Create() {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = size_++;
            if (index / kBlockSize >= blocks_.size()) {
                blocks_.push_back(std::make_unique<Block>());
                // The free list can come to hold every slot: it grows with the blocks, not when
                // records are released (a batch of them going at once).
                free_.reserve(blocks_.size() * kBlockSize);
            }
        }
        Slot& slot = SlotAt(index);
        slot.live = true;
        ++live_;
        return Handle{index, slot.generation};
    }

    /// The record, or nullptr when `handle` is none or stale.
    T* Get(Handle handle) {
        if (!handle || handle.index >= size_) return nullptr;
        Slot& slot = SlotAt(handle.index);
        return slot.live && slot.generation == handle.generation ? &slot.value : nullptr;
    }
    /// The record of a handle known to be live (one held in the world's lists), without Get's
    /// checks.
    T& At(Handle handle) {
        assert(Get(handle));
        return SlotAt(handle.index).value;
    }
    /// Same as Get, read only.
    const T* Get(Handle handle) const { return const_cast<RecordPool*>(this)->Get(handle); }

    /// Resets the record and frees its slot; a stale handle is ignored.
    void Release(Handle handle) {
        T* record = Get(handle);
        if (!record) return;
        Slot& slot = SlotAt(handle.index);
        record->Reset();
        slot.live = false;
        if (++slot.generation == 0) slot.generation = 1;
        free_.push_back(handle.index);
        --live_;
    }

    std::size_t liveCount() const { return live_; }

  private:
    static constexpr std::uint32_t kBlockSize = 64;
    struct Slot {
        T value;
        std::uint32_t generation = 1;
        bool live = false;
    };
    using Block = std::array<Slot, kBlockSize>;
    Slot& SlotAt(std::uint32_t index) { return (*blocks_[index / kBlockSize])[index % kBlockSize]; }

    std::vector<std::unique_ptr<Block>> blocks_;
    std::vector<std::uint32_t> free_;
    std::uint32_t size_ = 0;
    std::size_t live_ = 0;
};

}  // namespace engine::physics_detail
