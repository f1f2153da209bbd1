/*
 * Keeps only the frames that hold something, each with its index, beside a total count; the gaps
 * read as one shared empty record. Indexing searches by halves, while the iterator walks the kept
 * frames alongside its index.
 */
#include "engine/replay/frame_sequence.h"

#include <algorithm>

namespace engine::replay {

FrameSequence::FrameSequence(const std::vector<FrameRecord>& frames) {
    for (const FrameRecord& frame : frames)
        push_back(frame);
}

void FrameSequence::push_back(FrameRecord frame) {
    // Pushing a full, an empty and a full frame keeps indexes 0 and 2, with size_ at 3; kept_ thus
    // stays sorted for the search.
    if (!frame.empty()) kept_.push_back({size_, std::move(frame)});
    ++size_;
}

const FrameRecord& FrameSequence::Empty() {
    static const FrameRecord empty;
    return empty;
}

const FrameRecord& FrameSequence::operator[](std::size_t index) const {
    const auto it = std::lower_bound(kept_.begin(), kept_.end(), index,
                                     [](const Kept& kept, std::size_t i) { return kept.index < i; });
    return it != kept_.end() && it->index == index ? it->frame : Empty();
}

const FrameRecord& FrameSequence::Iterator::operator*() const {
    const std::vector<Kept>& kept = frames_->kept_;
    return kept_ < kept.size() && kept[kept_].index == index_ ? kept[kept_].frame : Empty();
}

FrameSequence::Iterator& FrameSequence::Iterator::operator++() {
    const std::vector<Kept>& kept = frames_->kept_;
    // Moves on only when leaving a kept frame, not while crossing a gap.
    if (kept_ < kept.size() && kept[kept_].index == index_) ++kept_;
    ++index_;
    return *this;
}

}  // namespace engine::replay
