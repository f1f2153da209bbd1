#include "engine/physics/shape_library.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cstring>

#include "engine/physics/hull_shape.h"

namespace engine::physics_detail {

struct ShapeLibrary::Entry {
    std::unique_ptr<btCollisionShape> shape;
    // The kind keeps a box and a one-point hull apart, as both keys are four floats long.
    std::vector<float> key;  ///< Kind, then the scaled geometry.
    // A hull's points and scale as first asked for: the same part asked for again is known
    // without scaling and hashing its points.
    std::vector<Vec3> points;
    // Kept with its signs, so that a mirrored request does not match an unmirrored one.
    Vec3 scale{1.f};
    std::uint64_t hash = 0;
    // Acquires not yet released; at 0 the entry stays for reuse and counts in unused_.
    int users = 0;
};

namespace {

// Bit for bit: the points are finite (colliders refuse others), so bits that differ only in a
// zero's sign are left to the key, which finds the same entry.
template <class Entry>
bool SameHull(const Entry& e, const ColliderPart& part, const Vec3& scale) {
    return e.points.size() == part.points.size() && e.scale == scale &&
           std::memcmp(e.points.data(), part.points.data(), part.points.size_bytes()) == 0;
}

std::uint64_t HashOf(const std::vector<float>& key) {
    // The bits of each float mixed in turn (a multiply and a shift per word).
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ key.size();
    for (float f : key) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        h = (h ^ bits) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    return h;
}

btVector3 ToBt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}

}  // namespace

// Defined here, where Entry is complete: the unique_ptrs in entries_ need that to delete it.
ShapeLibrary::ShapeLibrary() = default;
ShapeLibrary::~ShapeLibrary() = default;

btCollisionShape* ShapeLibrary::Acquire(const ColliderPart& part, const Vec3& scale, btTransform& offset) {
    const Vec3 absScale = glm::abs(scale);
    offset = btTransform::getIdentity();
    if (part.kind == ColliderPart::Kind::Hull && !part.points.empty()) {
        // From the one after the last found: a collider's pieces are asked for in the order they
        // were made, collider after collider. (At most one entry matches, so the order changes
        // nothing.)
        for (std::size_t n = 1; n <= kRecent; ++n) {
            const std::size_t at = (lastFound_ + n) % kRecent;
            Entry* e = recent_[at];
            if (e && SameHull(*e, part, scale)) {
                if (e->users++ == 0) --unused_;
                lastFound_ = at;
                return e->shape.get();
            }
        }
    }
    key_.clear();
    key_.push_back(static_cast<float>(part.kind));
    switch (part.kind) {
        case ColliderPart::Kind::Box: {
            offset.setOrigin(ToBt(part.center * scale));
            const Vec3 half = glm::abs(part.halfExtents) * absScale;
            key_.insert(key_.end(), {half.x, half.y, half.z});
            break;
        }
        case ColliderPart::Kind::Sphere: {
            offset.setOrigin(ToBt(part.center * scale));
            key_.push_back(std::abs(part.radius) * std::max(absScale.x, std::max(absScale.y, absScale.z)));
            break;
        }
        case ColliderPart::Kind::Hull: {
            if (part.points.empty()) return nullptr;
            for (const Vec3& p : part.points) {
                const Vec3 scaled = p * scale;
                key_.insert(key_.end(), {scaled.x, scaled.y, scaled.z});
            }
            break;
        }
    }
    for (Entry* e : recent_) {
        if (e && e->key == key_) {
            if (e->users++ == 0) --unused_;
            return e->shape.get();
        }
    }
    const std::uint64_t hash = HashOf(key_);
    std::vector<Entry*>& bucket = byKey_[hash];
    for (Entry* e : bucket) {
        if (e->key == key_) {
            if (e->users++ == 0) --unused_;
            Remember(e);
            return e->shape.get();
        }
    }

    auto entry = std::make_unique<Entry>();
    entry->key = key_;
    entry->hash = hash;
    entry->users = 1;
    switch (part.kind) {
        case ColliderPart::Kind::Box: {
            auto box = std::make_unique<btBoxShape>(btVector3(key_[1], key_[2], key_[3]));
            box->setMargin(0.f);  // exact surfaces: Bullet's default margin lifts hits by 0.04
            entry->shape = std::move(box);
            break;
        }
        case ColliderPart::Kind::Sphere:
            entry->shape = std::make_unique<btSphereShape>(key_[1]);
            break;
        case ColliderPart::Kind::Hull: {
            entry->points.assign(part.points.begin(), part.points.end());
            entry->scale = scale;
            auto hull = std::make_unique<HullShape>();
            for (std::size_t i = 1; i + 2 < key_.size(); i += 3)
                hull->addPoint(btVector3(key_[i], key_[i + 1], key_[i + 2]), false);
            hull->recalcLocalAabb();
            hull->setMargin(0.f);
            hull->BuildPlanes();
            entry->shape = std::move(hull);
            break;
        }
    }
    entry->shape->setUserPointer(entry.get());
    bucket.push_back(entry.get());
    Remember(entry.get());
    entries_.push_back(std::move(entry));
    return entries_.back()->shape.get();
}

bool ShapeLibrary::FoundAgain(const btCollisionShape* shape, const ColliderPart& part,
                              const Vec3& scale) const {
    if (!shape || part.kind != ColliderPart::Kind::Hull || part.points.empty()) return false;
    const auto* entry = static_cast<const Entry*>(shape->getUserPointer());
    // Acquire's first search finds at most one entry, whichever recent slot it starts from.
    return std::find(std::begin(recent_), std::end(recent_), entry) != std::end(recent_) &&
           SameHull(*entry, part, scale);
}

void ShapeLibrary::AddUse(btCollisionShape* shape) {
    auto* entry = static_cast<Entry*>(shape->getUserPointer());
    if (entry->users++ == 0) --unused_;
}

void ShapeLibrary::Remember(Entry* entry) {
    ++recentStamp_;
    recent_[nextRecent_] = entry;
    nextRecent_ = (nextRecent_ + 1) % kRecent;
}

void ShapeLibrary::Release(btCollisionShape* shape) {
    if (!shape) return;
    auto* entry = static_cast<Entry*>(shape->getUserPointer());
    if (--entry->users > 0) return;
    // With 512 unused shapes kept, the 513th drops them all, itself included.
    if (++unused_ > kUnusedKept) DropUnused();
}

void ShapeLibrary::DropUnused() {
    ++recentStamp_;
    for (Entry*& e : recent_)
        e = nullptr;
    for (auto& e : entries_) {
        if (e->users > 0) continue;
        std::vector<Entry*>& bucket = byKey_[e->hash];
        std::erase(bucket, e.get());
        if (bucket.empty()) byKey_.erase(e->hash);
        e.reset();
    }
    std::erase(entries_, nullptr);
    unused_ = 0;
}

}  // namespace engine::physics_detail
