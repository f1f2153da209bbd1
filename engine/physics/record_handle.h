#pragma once
// Generational handles to the physics world's records: what a collider or rigid body holds to
// find its own record. A handle whose record was released (and its slot reused) reads as none.
#include <cstdint>

namespace engine::physics_detail {

template <class Tag>
struct RecordHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  ///< 0: no record.
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(const RecordHandle&, const RecordHandle&) = default;
};

struct BodyTag;
struct ColliderTag;
using BodyHandle = RecordHandle<BodyTag>;
using ColliderHandle = RecordHandle<ColliderTag>;

}  // namespace engine::physics_detail
