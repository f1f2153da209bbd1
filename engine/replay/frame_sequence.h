#pragma once
// The frames of a replay in no more memory than their file takes: a frame in which nothing came in
// is counted, not kept, so a run of a billion empty frames costs what its few bytes in the file do.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "engine/replay/frame_record.h"

namespace engine::replay {

class FrameSequence {
  public:
    FrameSequence() = default;
    /// The frames of `frames`, in order.
    explicit FrameSequence(const std::vector<FrameRecord>& frames);

    /// Appends one frame (an empty one is only counted).
    void push_back(FrameRecord frame);
    /// Appends `count` empty frames.
    void AppendEmpty(std::size_t count) { size_ += count; }

    /// Frames held, the empty ones included.
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    /// Frame `index` (0 is frame 1 of the run); an empty record for a frame nothing came into.
    const FrameRecord& operator[](std::size_t index) const;

    /// Every frame in order, the empty ones included.
    class Iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = FrameRecord;
        using difference_type = std::ptrdiff_t;
        using pointer = const FrameRecord*;
        using reference = const FrameRecord&;

        Iterator() = default;
        reference operator*() const;
        pointer operator->() const { return &**this; }
        Iterator& operator++();
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }

      private:
        friend class FrameSequence;
        Iterator(const FrameSequence* frames, std::size_t index, std::size_t kept)
            : frames_(frames), index_(index), kept_(kept) {}
        const FrameSequence* frames_ = nullptr;
        std::size_t index_ = 0;
        std::size_t kept_ = 0;  ///< The first kept frame at or after index_.
    };
    Iterator begin() const { return {this, 0, 0}; }
    Iterator end() const { return {this, size_, kept_.size()}; }

    bool operator==(const FrameSequence&) const = default;

  private:
    struct Kept {
        std::size_t index;
        FrameRecord frame;
        bool operator==(const Kept&) const = default;
    };
    static const FrameRecord& Empty();

    std::vector<Kept> kept_;  ///< The frames something came into, by index.
    std::size_t size_ = 0;
};

}  // namespace engine::replay
