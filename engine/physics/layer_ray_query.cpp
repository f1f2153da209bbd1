#include "engine/physics/layer_ray_query.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/exact_ray.h"
#include "engine/physics/physics_records.h"

namespace engine::physics_detail {

namespace {

bool InMask(const Collider* c, int layerMask) {
    return c && (layerMask & (1 << c->gameObject().layer()));
}

/// Fills the ray-box acceleration data of `cb` for the segment from `a` to `b`.
void SetRay(const btVector3& a, const btVector3& b, btBroadphaseRayCallback& cb) {
    btVector3 dir = b - a;
    dir.normalize();
    for (int i = 0; i < 3; ++i) {
        cb.m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? BT_LARGE_FLOAT : btScalar(1) / dir[i];
        cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0;
    }
    cb.m_lambda_max = dir.dot(b - a);
}

#if defined(__SSE__)
/// x, y and z of `v` in the first three lanes (the fourth is its unused fourth float).
inline __m128 Load(const btVector3& v) {
    return _mm_loadu_ps(static_cast<const btScalar*>(v));
}

/// x, y and z of `v` as a btVector3 (its fourth float zero).
inline btVector3 Store(__m128 v) {
    alignas(16) btScalar f[4];
    _mm_store_ps(f, v);
    return btVector3(f[0], f[1], f[2]);
}

/// Lane `k` of `v` in every lane.
template <int k>
inline __m128 Lane(__m128 v) {
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(k, k, k, k));
}
#endif

bool Searchable(const btBroadphaseProxy* proxy, bool hitTriggers) {
    const int group = proxy->m_collisionFilterGroup;
    return group != 0 && (hitTriggers || !(group & kGroupTrigger));
}

}  // namespace

Collider* ColliderOfShape(const btCollisionObject* object, int childIndex) {
    if (object->getUserIndex() == kBodyObject) {
        const auto* body = static_cast<const BodyRecord*>(object->getUserPointer());
        if (body->children.empty()) return nullptr;
        // A contact that names no child (a compound's single contact source): any piece names it.
        if (childIndex < 0 || childIndex >= static_cast<int>(body->children.size())) childIndex = 0;
        return body->children[static_cast<std::size_t>(childIndex)].collider;
    }
    return static_cast<const ColliderRecord*>(object->getUserPointer())->collider;
}

bool RaySearch::Nearer(btScalar t, const Collider* owner) const {
    // Two surfaces at the very same distance (the shared edge of two pieces): the older collider,
    // whatever order the pieces were visited in.
    return !collider || t < fraction || (t == fraction && owner->id() < collider->id());
}

void RaySearch::TestWorld(const btCollisionShape* shape, const btTransform& placement, Collider* owner,
                          int layerMask) {
    if (!InMask(owner, layerMask)) return;
    const btTransform inv = placement.inverse();
    btScalar t = 0;
    btVector3 n;
    if (!RayShape(shape, inv * from, inv * to, fraction, t, n)) return;
    if (!Nearer(t, owner)) return;
    fraction = t;
    normal = placement.getBasis() * n;
    collider = owner;
}

void RaySearch::TestLocal(const btCollisionShape* shape, const btTransform& child, const btVector3& a,
                          const btVector3& b, const btMatrix3x3& basis, Collider* owner, int layerMask) {
    if (!InMask(owner, layerMask)) return;
    TestChild(shape, child, child.invXform(a), child.invXform(b), basis, owner);
}

[[gnu::always_inline]] inline void RaySearch::Keep(btScalar t, const btVector3& n, const btTransform& child,
                                                   const btMatrix3x3& basis, Collider* owner) {
    if (!Nearer(t, owner)) return;
    fraction = t;
    normal = basis * (child.getBasis() * n);
    collider = owner;
}

void RaySearch::TestChild(const btCollisionShape* shape, const btTransform& child, const btVector3& a,
                          const btVector3& b, const btMatrix3x3& basis, Collider* owner) {
    btScalar t = 0;
    btVector3 n;
    if (RayShape(shape, a, b, fraction, t, n)) Keep(t, n, child, basis, owner);
}

// Inline into the search's inner loop, which calls it for every hull its ray may enter.
[[gnu::always_inline]] inline void RaySearch::TestHull(const HullShape& hull, const btTransform& child,
                                                       const btVector3& a, const btVector3& b,
                                                       const btMatrix3x3& basis, Collider* owner) {
    btScalar t = 0;
    btVector3 n;
    if (RayHullPlanes(hull, a, b, fraction, t, n)) Keep(t, n, child, basis, owner);
}

void SearchCompoundTree(RaySearch& search, const btCollisionObject* object, const btCompoundShape* compound,
                        int layerMask, btAlignedObjectArray<const btDbvtNode*>& stack) {
    // Down the compound's own tree, in the compound's frame.
    const btDbvt* tree = compound->getDynamicAabbTree();
    const btTransform& world = object->getWorldTransform();
    const btTransform inv = world.inverse();
    struct Leaves : btDbvt::ICollide {
        RaySearch* search;
        const btCollisionObject* object;
        const btCompoundShape* compound;
        const btMatrix3x3* basis;
        btVector3 a, b;
        int layerMask;
        void Process(const btDbvtNode* leaf) override {
            const int i = leaf->dataAsInt;
            search->TestLocal(compound->getChildShape(i), compound->getChildTransform(i), a, b, *basis,
                              ColliderOfShape(object, i), layerMask);
        }
    } leaves;
    leaves.search = &search;
    leaves.object = object;
    leaves.compound = compound;
    leaves.basis = &world.getBasis();
    leaves.a = inv * search.from;
    leaves.b = inv * search.to;
    leaves.layerMask = layerMask;
    struct LocalRay : btBroadphaseRayCallback {
        bool process(const btBroadphaseProxy*) override { return true; }
    } local;
    SetRay(leaves.a, leaves.b, local);
    tree->rayTestInternal(tree->m_root, leaves.a, leaves.b, local.m_rayDirectionInverse, local.m_signs,
                          local.m_lambda_max, btVector3(0, 0, 0), btVector3(0, 0, 0), stack, leaves);
}

// World units of room around the rays that a gathering of pieces covers.
constexpr btScalar kGatherMargin = 2;
// Cells of the candidates' grid along x and along z.
constexpr int kGridCells = 4;

void RayBatch::Forget() {
    cached_ = nullptr;
    removed_.clear();
}

void RayBatch::Forget(const Collider& collider, const btCollisionObject& object, int before, int after) {
    if (cached_ != &object) return;
    if (cachedRevision_ != before) {
        Forget();  // kept from before some other change
        return;
    }
    // A few colliders taken off a body: the rest of the pieces gathered around the rays stay good.
    // Room for a few dozen at once, so that the first removals do not grow the list one by one.
    if (removed_.capacity() == 0) removed_.reserve(64);
    removed_.push_back(&collider);
    cachedRevision_ = after;
}

void RayBatch::Prune() {
    // Each removed collider's candidates found in the candidates ordered by owner.
    const std::less<const Collider*> before;
    bool any = false;
    for (const Collider* gone : removed_) {
        auto at =
            std::lower_bound(byOwner_.begin(), byOwner_.end(), gone,
                             [&](const OwnerPlace& p, const Collider* c) { return before(p.owner, c); });
        for (; at != byOwner_.end() && at->owner == gone; ++at) {
            Candidate& c = candidates_[at->index];
            if (!c.owner) continue;
            // Left in the lists with bounds that meet nothing.
            const btScalar none = std::numeric_limits<btScalar>::quiet_NaN();
            boxes_[at->index] = Box{{none, none, none, none}, {none, none, none, none}};
            c.owner = nullptr;
            any = true;
        }
    }
    removed_.clear();
    if (!any) return;
    // Colliders taken off are mostly the nearest of what was gathered, so the gone candidates lead
    // their lists; the lists start past them.
    for (Range& range : ranges_) {
        while (range.first < range.last && !candidates_[lists_[range.first]].owner)
            ++range.first;
    }
    for (Range& range : sectorRanges_) {
        while (range.first < range.last && !candidates_[sectorLists_[range.first]].owner)
            ++range.first;
    }
}

RayBatch::Across RayBatch::AcrossOf(const HullShape* hull, const btTransform& placement) {
    const btMatrix3x3& r = placement.getBasis();
    // A child turned about y only: a segment along y keeps its x and z in the child's space.
    if (!hull || r[1][0] != 0 || r[1][2] != 0) {
        const btScalar far = std::numeric_limits<btScalar>::infinity();
        return Across{0, 0, 0, 0, 0, 0, -far, far, -far, far};
    }
    const btVector3& o = placement.getOrigin();
    const btVector3& lo = hull->boundsMin();
    const btVector3& hi = hull->boundsMax();
    return Across{o.x(), o.z(), r[0][0], r[2][0], r[0][2], r[2][2], lo.x(), hi.x(), lo.z(), hi.z()};
}

void RayBatch::Gather(const btCollisionObject* object, const btCompoundShape* compound,
                      const btDbvtVolume& bounds, const btVector3& u) {
    gathered_.clear();
    removed_.clear();
    struct Children : btDbvt::ICollide {
        std::vector<Gathered>* out;
        const btCollisionObject* object;
        const btCompoundShape* compound;
        void Process(const btDbvtNode* leaf) override {
            const int i = leaf->dataAsInt;
            const btCollisionShape* shape = compound->getChildShape(i);
            const HullShape* hull = shape->getShapeType() == CONVEX_HULL_SHAPE_PROXYTYPE
                                        ? static_cast<const HullShape*>(shape)
                                        : nullptr;
            out->push_back(Gathered{Candidate{shape, hull, ColliderOfShape(object, i)}, i, leaf->volume});
        }
    } children;
    children.out = &gathered_;
    children.object = object;
    children.compound = compound;
    const btDbvt* tree = compound->getDynamicAabbTree();
    tree->collideTVNoStackAlloc(tree->m_root, bounds, stack_, children);
    // Nearest first along the first ray's direction u. For a ray whose direction d has
    // c = d.u > 0, a point of it nearer than distance s lies below a.u + s c along u, so once a
    // piece's bounds start beyond that, neither it nor any later piece can hold a nearer hit.
    cachedDirection_ = u;
    order_.clear();
    for (std::size_t k = 0; k < gathered_.size(); ++k) {
        const btVector3& lo = gathered_[k].bounds.Mins();
        const btVector3& hi = gathered_[k].bounds.Maxs();
        order_.push_back(Key{(u.x() >= 0 ? lo.x() : hi.x()) * u.x() + (u.y() >= 0 ? lo.y() : hi.y()) * u.y() +
                                 (u.z() >= 0 ? lo.z() : hi.z()) * u.z(),
                             static_cast<std::uint32_t>(k)});
    }
    std::sort(order_.begin(), order_.end(), [](const Key& a, const Key& b) { return a.nearest < b.nearest; });
    const std::size_t count = order_.size();
    candidates_.resize(count);
    placements_.resize(count);
    across_.resize(count);
    boxes_.resize(count);
    nearest_.resize(count);
    byOwner_.resize(count);
    std::size_t owned = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Key& key = order_[i];
        const Gathered& g = gathered_[key.index];
        candidates_[i] = g.candidate;
        const btTransform& placement = compound->getChildTransform(g.child);
        placements_[i] = placement;
        across_[i] = AcrossOf(g.candidate.hull, placement);
        const btVector3& lo = g.bounds.Mins();
        const btVector3& hi = g.bounds.Maxs();
        boxes_[i] = Box{{lo.x(), lo.y(), lo.z(), 0}, {hi.x(), hi.y(), hi.z(), 0}};
        nearest_[i] = key.nearest;
        if (g.candidate.owner)
            byOwner_[owned++] = OwnerPlace{g.candidate.owner, static_cast<std::uint32_t>(i)};
    }
    byOwner_.resize(owned);
    const std::less<const Collider*> before;
    std::sort(byOwner_.begin(), byOwner_.end(), [&](const OwnerPlace& a, const OwnerPlace& b) {
        return before(a.owner, b.owner) || (a.owner == b.owner && a.index < b.index);
    });
    // One cell holding every candidate until a ray that the sectors do not answer asks for the
    // grid (the game's rays all go straight up or down, round the rod).
    const auto n = static_cast<std::uint32_t>(candidates_.size());
    lists_.resize(n);
    for (std::uint32_t i = 0; i < n; ++i)
        lists_[i] = i;
    cellsX_ = cellsZ_ = 1;
    gridX_ = gridZ_ = perCellX_ = perCellZ_ = 0;
    ranges_.assign(2, Range{0, n});
    gridBuilt_ = false;
    BuildSectors();
}

btScalar RayBatch::SectorAngle(btScalar x, btScalar z) {
    // Rises with the angle from +z towards +x, by quarters of the turn: 0 on +z, 1 on +x, 2 on -z,
    // 3 on -x. NaN at the axis.
    if (x >= 0) return z >= 0 ? x / (x + z) : btScalar(1) - z / (x - z);
    return z < 0 ? btScalar(2) - x / (-x - z) : btScalar(3) + z / (z - x);
}

int RayBatch::SectorOf(btScalar angle) {
    const btScalar f = angle * (btScalar(kSectors) / 4);
    if (!(f >= 0)) return 0;
    if (f >= btScalar(kSectors - 1)) return kSectors - 1;
    return static_cast<int>(f);
}

const RayBatch::HullEnds* RayBatch::EndsOf(const HullShape& hull) {
    for (std::size_t k = 0; k < hullEndsCount_; ++k) {
        if (hullEnds_[k].hull == &hull) return &hullEnds_[k];
    }
    if (hullEndsCount_ == hullEnds_.size()) return nullptr;
    HullEnds& ends = hullEnds_[hullEndsCount_++];
    ends = HullEnds{&hull, nullptr, nullptr};
    // The points of least and greatest angle about the hull's own y axis, measured from the first.
    const btVector3* points = hull.getUnscaledPoints();
    const int count = hull.getNumPoints();
    if (count < 1) return &ends;
    const btScalar first = SectorAngle(points[0].x(), points[0].z());
    btScalar lo = 0, hi = 0;
    int low = 0, high = 0;
    for (int k = 1; k < count; ++k) {
        btScalar d = SectorAngle(points[k].x(), points[k].z()) - first;
        if (d >= 2) d -= 4;
        if (d < -2) d += 4;
        if (d < lo) lo = d, low = k;
        if (d > hi) hi = d, high = k;
    }
    // Less than half a turn, well clear of the axis. A first point on the axis (NaN) fails; any
    // other there is passed over, as the outline, being convex, lies within the angles of the rest.
    if (!(hi - lo < btScalar(1.5)) || !(std::abs(first) <= 4)) return &ends;
    ends.low = &points[low];
    ends.high = &points[high];
    return &ends;
}

void RayBatch::BuildSectors() {
    hullEndsCount_ = 0;
    const std::size_t n = candidates_.size();
    sectorSpans_.resize(n);
    arcs_.resize(n);
    sectorStart_.assign(kSectors + 1, 0);
    // Room on either side of a hull's angles, in quarters of a turn: at least a tenth of a degree,
    // far beyond the rounding of the angles and of the exact test (a few millionths).
    constexpr btScalar kRoom = btScalar(2e-3);
    constexpr btScalar perQuarter = btScalar(kSectors) / 4;
    for (std::size_t i = 0; i < n; ++i) {
        SectorSpan& span = sectorSpans_[i];
        span = SectorSpan{0, kSectors};
        arcs_[i] = Arc{0, 8};
        const HullShape* hull = candidates_[i].hull;
        if (!hull || hull->planes().empty()) continue;
        // A segment along y can enter the hull only where it crosses the hull's outline across x
        // and z, which lies within the angles of its points about the compound's axis (the outline
        // is convex: if those angles span less than half a turn, it keeps clear of the axis).
        const btTransform& placement = placements_[i];
        const btMatrix3x3& r = placement.getBasis();
        const btVector3& o = placement.getOrigin();
        // Turned about y only, a point straight above or below the last one lies at its angle.
        const bool level = r[0][1] == 0 && r[2][1] == 0;
        btScalar first = 0, lo = 0, hi = 0;
        const HullEnds* ends = level && o.x() == 0 && o.z() == 0 ? EndsOf(*hull) : nullptr;
        if (ends && ends->low) {
            // About the compound's axis, a turn (or any map of x and z alone) keeps the points at
            // the ends of the hull's angles at the ends.
            first = SectorAngle(r[0].dot(*ends->low) + o.x(), r[2].dot(*ends->low) + o.z());
            btScalar d = SectorAngle(r[0].dot(*ends->high) + o.x(), r[2].dot(*ends->high) + o.z()) - first;
            if (d >= 2) d -= 4;
            if (d < -2) d += 4;
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        } else {
            const btVector3* points = hull->getUnscaledPoints();
            const int count = hull->getNumPoints();
            for (int k = 0; k < count; ++k) {
                const btVector3& p = points[k];
                if (level && k > 0 && p.x() == points[k - 1].x() && p.z() == points[k - 1].z()) continue;
                const btScalar q = SectorAngle(r[0].dot(p) + o.x(), r[2].dot(p) + o.z());
                if (k == 0) {
                    first = q;
                    continue;
                }
                btScalar d = q - first;
                if (d >= 2) d -= 4;
                if (d < -2) d += 4;
                lo = std::min(lo, d);
                hi = std::max(hi, d);
            }
        }
        // Near half a turn or more, or a first point on the axis (NaN; any later one there is
        // passed over, as in EndsOf): every sector.
        if (!(hi - lo < btScalar(1.5)) || !(std::abs(first) <= 4)) continue;
        // A whole turn added keeps the sectors' numbers positive, where a cast rounds down.
        const auto s0 = static_cast<int>((first + lo - kRoom + 4) * perQuarter);
        const auto s1 = static_cast<int>((first + hi + kRoom + 4) * perQuarter);
        span.first = static_cast<std::uint16_t>(s0 & (kSectors - 1));
        span.count = static_cast<std::uint16_t>(std::min(s1 - s0 + 1, kSectors));
        btScalar from = first + lo - kRoom;
        if (from < 0) from += 4;
        if (from >= 4) from -= 4;
        arcs_[i] = Arc{from, hi - lo + 2 * kRoom};
    }
    for (std::size_t i = 0; i < n; ++i) {
        const SectorSpan& span = sectorSpans_[i];
        for (int k = 0; k < span.count; ++k)
            ++sectorStart_[static_cast<std::size_t>((span.first + k) & (kSectors - 1)) + 1];
    }
    for (int c = 0; c < kSectors; ++c)
        sectorStart_[static_cast<std::size_t>(c) + 1] += sectorStart_[static_cast<std::size_t>(c)];
    sectorLists_.resize(sectorStart_[kSectors]);
    sectorRanges_.resize(kSectors);
    for (std::size_t c = 0; c < kSectors; ++c)
        sectorRanges_[c] = Range{sectorStart_[c], sectorStart_[c]};
    for (std::size_t i = 0; i < n; ++i) {
        const SectorSpan& span = sectorSpans_[i];
        for (int k = 0; k < span.count; ++k) {
            Range& range = sectorRanges_[static_cast<std::size_t>((span.first + k) & (kSectors - 1))];
            sectorLists_[range.last++] = static_cast<std::uint32_t>(i);
        }
    }
}

int RayBatch::CellOf(btScalar v, btScalar origin, btScalar perCell, int cells) {
    // Monotonic in v, so that bounds which meet a segment reach the cells the segment lies in;
    // NaN goes to the first cell (its bounds meet nothing).
    const btScalar f = (v - origin) * perCell;
    if (!(f >= 0)) return 0;
    if (f >= static_cast<btScalar>(cells)) return cells - 1;
    return static_cast<int>(f);
}

void RayBatch::BuildGrid() {
    gridBuilt_ = true;
    const std::size_t n = candidates_.size();
    lists_.resize(n);
    btScalar x0 = BT_LARGE_FLOAT, z0 = BT_LARGE_FLOAT, x1 = -BT_LARGE_FLOAT, z1 = -BT_LARGE_FLOAT;
    for (std::size_t i = 0; i < n; ++i) {
        lists_[i] = static_cast<std::uint32_t>(i);
        const Box& box = boxes_[i];
        x0 = std::min(x0, box.lo[0]);
        z0 = std::min(z0, box.lo[2]);
        x1 = std::max(x1, box.hi[0]);
        z1 = std::max(z1, box.hi[2]);
    }
    auto axis = [](btScalar lo, btScalar hi, int& cells, btScalar& perCell) {
        cells = 1;
        perCell = 0;
        if (hi - lo > 0 && hi - lo < BT_LARGE_FLOAT) {
            cells = kGridCells;
            perCell = static_cast<btScalar>(cells) / (hi - lo);
        }
    };
    axis(x0, x1, cellsX_, perCellX_);
    axis(z0, z1, cellsZ_, perCellZ_);
    gridX_ = x0;
    gridZ_ = z0;
    const auto cells = static_cast<std::size_t>(cellsX_ * cellsZ_);
    cellStart_.assign(cells + 1, 0);
    // Each candidate's span of cells, counted per cell, then the lists filled in the candidates'
    // order.
    spans_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Box& box = boxes_[i];
        Span& span = spans_[i];
        span.x0 = static_cast<std::uint8_t>(CellOf(box.lo[0], gridX_, perCellX_, cellsX_));
        span.x1 = static_cast<std::uint8_t>(CellOf(box.hi[0], gridX_, perCellX_, cellsX_));
        span.z0 = static_cast<std::uint8_t>(CellOf(box.lo[2], gridZ_, perCellZ_, cellsZ_));
        span.z1 = static_cast<std::uint8_t>(CellOf(box.hi[2], gridZ_, perCellZ_, cellsZ_));
        for (int iz = span.z0; iz <= span.z1; ++iz) {
            std::uint32_t* row = &cellStart_[static_cast<std::size_t>(iz * cellsX_) + 1];
            for (int ix = span.x0; ix <= span.x1; ++ix)
                ++row[ix];
        }
    }
    cellStart_[0] = static_cast<std::uint32_t>(n);
    for (std::size_t c = 0; c < cells; ++c)
        cellStart_[c + 1] += cellStart_[c];
    ranges_.resize(cells + 1);
    for (std::size_t c = 0; c < cells; ++c)
        ranges_[c] = Range{cellStart_[c], cellStart_[c + 1]};
    ranges_[cells] = Range{0, static_cast<std::uint32_t>(n)};
    lists_.resize(cellStart_[cells]);
    fill_.assign(cellStart_.begin(), cellStart_.end() - 1);
    for (std::size_t i = 0; i < n; ++i) {
        const Span& span = spans_[i];
        for (int iz = span.z0; iz <= span.z1; ++iz) {
            std::uint32_t* row = &fill_[static_cast<std::size_t>(iz * cellsX_)];
            for (int ix = span.x0; ix <= span.x1; ++ix)
                lists_[row[ix]++] = static_cast<std::uint32_t>(i);
        }
    }
}

// Inline into Run's loop over the rays, its one caller.
[[gnu::always_inline]] inline void RayBatch::SearchCandidates(RaySearch& ray, const btVector3& a,
                                                              const btVector3& b, const btMatrix3x3& basis,
                                                              int layerMask) {
    const btVector3& u = cachedDirection_;
    const btScalar length = (b - a).length();
    const btScalar along = length > 0 ? (b - a).dot(u) / length : 0;
    const btScalar start = a.dot(u);
    btVector3 segLo = a, segHi = a;
    segLo.setMin(b);
    segHi.setMax(b);
    // How far along u a piece may start and still hold a nearer hit; it moves only when the ray
    // finds one. The candidates are in order of where they start, so those past it are cut off
    // at once.
    auto limitOf = [&] {
        if (!(along > 0)) return BT_LARGE_FLOAT;
        const btScalar reach = start + ray.fraction * length * along;
        return reach + btScalar(1e-5) * (btScalar(1) + std::abs(reach));
    };
    // A segment along y: where it lies across a child turned about y is worked out first, with
    // the products and sums of invXform that its x and z take (the y term is a product with an
    // exact zero), and tested against the hull's bounds on those two axes.
    const bool upright = segLo.x() == segHi.x() && segLo.z() == segHi.z();
    const btScalar px = a.x(), pz = a.z();
    // Such a segment away from the axis looks at the candidates of its sector; any other at those
    // of the one cell it lies in, else all of them.
    const std::uint32_t* list = lists_.data();
    Range range = ranges_.back();
    const bool bySector = upright && SectorAnswers(px, pz);
    const btScalar angle = bySector ? SectorAngle(px, pz) : 0;
    if (bySector) {
        list = sectorLists_.data();
        range = sectorRanges_[static_cast<std::size_t>(SectorOf(angle))];
    } else {
        if (!gridBuilt_) {  // made when a ray first needs it
            BuildGrid();
            list = lists_.data();
            range = ranges_.back();
        }
        const int ix = CellOf(segLo.x(), gridX_, perCellX_, cellsX_);
        const int iz = CellOf(segLo.z(), gridZ_, perCellZ_, cellsZ_);
        // (A ray straight down the compound's axis has its ends in one cell by x and by z alike.)
        const bool oneX = segHi.x() == segLo.x() || ix == CellOf(segHi.x(), gridX_, perCellX_, cellsX_);
        const bool oneZ = segHi.z() == segLo.z() || iz == CellOf(segHi.z(), gridZ_, perCellZ_, cellsZ_);
        if (oneX && oneZ) range = ranges_[static_cast<std::size_t>(iz * cellsX_ + ix)];
    }
    const btScalar* nearest = nearest_.data();
    btScalar limit = limitOf();
    const Across* across = across_.data();
    const Box* boxes = boxes_.data();
    const Arc* arcs = arcs_.data();
#if defined(__SSE__)
    const __m128 lo = _mm_setr_ps(segLo.x(), segLo.y(), segLo.z(), 0);
    const __m128 hi = _mm_setr_ps(segHi.x(), segHi.y(), segHi.z(), 0);
    const __m128 pa = Load(a), pb = Load(b);
#endif
    for (std::uint32_t k = range.first; k < range.last; ++k) {
        const std::uint32_t i = list[k];
        if (nearest[i] > limit) break;
        if (bySector) {
            // Within the candidate's own angles, not only its sector's.
            btScalar past = angle - arcs[i].from;
            if (past < 0) past += 4;
            if (past > arcs[i].width) continue;
        }
        const Box& box = boxes[i];
#if defined(__SSE__)
        // Both bounds tested at once, lane by lane as Intersect does (a NaN meets nothing).
        const __m128 meets =
            _mm_and_ps(_mm_cmple_ps(_mm_load_ps(box.lo), hi), _mm_cmple_ps(lo, _mm_load_ps(box.hi)));
        if ((_mm_movemask_ps(meets) & 7) != 7) continue;
#else
        if (!(box.lo[0] <= segHi.x() && box.hi[0] >= segLo.x() && box.lo[1] <= segHi.y() &&
              box.hi[1] >= segLo.y() && box.lo[2] <= segHi.z() && box.hi[2] >= segLo.z()))
            continue;
#endif
        if (upright) {
            const Across& t = across[i];
            const btScalar vx = px - t.x, vz = pz - t.z;
            const btScalar x = t.xx * vx + t.zx * vz;
            if (x < t.loX || x > t.hiX) continue;
            const btScalar z = t.xz * vx + t.zz * vz;
            if (z < t.loZ || z > t.hiZ) continue;
        }
        // Most pieces whose bounds the ray meets in the compound's frame are turned away by their
        // hull's own bounds; that test comes first, without a call.
        const Candidate& c = candidates_[i];
#if defined(__SSE__)
        // The segment in the child's space as invXform puts it, lane by lane the same products
        // and sums in the same order, and the hull's bounds test on all three axes at once
        // (max and min as std::max and std::min take them, NaN included).
        const btTransform& child = placements_[i];
        const btMatrix3x3& r = child.getBasis();
        const __m128 o = Load(child.getOrigin());
        const __m128 r0 = Load(r[0]), r1 = Load(r[1]), r2 = Load(r[2]);
        const __m128 va = _mm_sub_ps(pa, o), vb = _mm_sub_ps(pb, o);
        const __m128 la = _mm_add_ps(_mm_add_ps(_mm_mul_ps(r0, Lane<0>(va)), _mm_mul_ps(r1, Lane<1>(va))),
                                     _mm_mul_ps(r2, Lane<2>(va)));
        const __m128 lb = _mm_add_ps(_mm_add_ps(_mm_mul_ps(r0, Lane<0>(vb)), _mm_mul_ps(r1, Lane<1>(vb))),
                                     _mm_mul_ps(r2, Lane<2>(vb)));
        if (c.hull) {
            const __m128 outside = _mm_or_ps(_mm_cmplt_ps(_mm_max_ps(lb, la), Load(c.hull->boundsMin())),
                                             _mm_cmpgt_ps(_mm_min_ps(lb, la), Load(c.hull->boundsMax())));
            if (_mm_movemask_ps(outside) & 7) continue;
        }
        alignas(16) btScalar fa[4], fb[4];
        _mm_store_ps(fa, la);
        _mm_store_ps(fb, lb);
        const btVector3 localA(fa[0], fa[1], fa[2]);
        const btVector3 localB(fb[0], fb[1], fb[2]);
#else
        const btTransform& child = placements_[i];
        const btVector3 localA = child.invXform(a);
        const btVector3 localB = child.invXform(b);
        if (c.hull && SegmentMissesHullBounds(*c.hull, localA, localB)) continue;
#endif
        if (!InMask(c.owner, layerMask)) continue;
        if (c.hull)
            ray.TestHull(*c.hull, child, localA, localB, basis, c.owner);
        else
            ray.TestChild(c.shape, child, localA, localB, basis, c.owner);
        limit = limitOf();
    }
}

void RayBatch::Run(btDbvtBroadphase& broadphase, std::span<RaySearch> rays, int layerMask, bool hitTriggers,
                   bool gather) {
    if (rays.empty()) return;
#if defined(__SSE__)
    // setMin and setMax lane by lane: min(p, lo) keeps lo unless p < lo, as btSetMin does.
    __m128 lo4 = Load(rays[0].from), hi4 = lo4;
    for (const RaySearch& r : rays) {
        const __m128 from = Load(r.from), to = Load(r.to);
        lo4 = _mm_min_ps(to, _mm_min_ps(from, lo4));
        hi4 = _mm_max_ps(to, _mm_max_ps(from, hi4));
    }
    const btVector3 lo = Store(lo4), hi = Store(hi4);
#else
    btVector3 lo = rays[0].from, hi = rays[0].from;
    for (const RaySearch& r : rays) {
        lo.setMin(r.from);
        lo.setMin(r.to);
        hi.setMax(r.from);
        hi.setMax(r.to);
    }
#endif
    // The objects whose bounds meet the bounds of all the rays.
    objects_.clear();
    struct Objects : btDbvt::ICollide {
        std::vector<const btCollisionObject*>* out;
        bool hitTriggers;
        void Process(const btDbvtNode* leaf) override {
            const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
            if (Searchable(proxy, hitTriggers))
                out->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
    } collect;
    collect.out = &objects_;
    collect.hitTriggers = hitTriggers;
    const btDbvtVolume all = btDbvtVolume::FromMM(lo, hi);
    for (const btDbvt& set : broadphase.m_sets)
        set.collideTVNoStackAlloc(set.m_root, all, stack_, collect);

    for (const btCollisionObject* object : objects_) {
        const btTransform& world = object->getWorldTransform();
        const btCollisionShape* shape = object->getCollisionShape();
        if (!shape->isCompound()) {
            Collider* owner = ColliderOfShape(object, 0);
            for (RaySearch& r : rays)
                r.TestWorld(shape, world, owner, layerMask);
            continue;
        }
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        const btDbvt* tree = compound->getDynamicAabbTree();
        if (!tree || !tree->m_root) {
            for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                const btTransform placement = world * compound->getChildTransform(i);
                Collider* owner = ColliderOfShape(object, i);
                for (RaySearch& r : rays)
                    r.TestWorld(compound->getChildShape(i), placement, owner, layerMask);
            }
            continue;
        }
        // The rays in the compound's frame, and the children whose bounds meet all of theirs.
        const btTransform inv = world.inverse();
        if (localFrom_.size() < rays.size()) {
            localFrom_.resize(rays.size());
            localTo_.resize(rays.size());
        }
        btVector3 localLo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), localHi = -localLo;
#if defined(__SSE__)
        // inv * p lane by lane: the same products and sums, in the same order, as its dot products.
        const btMatrix3x3& m = inv.getBasis();
        const __m128 c0 = _mm_setr_ps(m[0][0], m[1][0], m[2][0], 0);
        const __m128 c1 = _mm_setr_ps(m[0][1], m[1][1], m[2][1], 0);
        const __m128 c2 = _mm_setr_ps(m[0][2], m[1][2], m[2][2], 0);
        const __m128 shift = _mm_setr_ps(inv.getOrigin().x(), inv.getOrigin().y(), inv.getOrigin().z(), 0);
        // The fourth lane is cleared, as a btVector3 made of x, y and z has it.
        const __m128 xyz = _mm_cmpneq_ps(_mm_setr_ps(1, 1, 1, 0), _mm_setzero_ps());
        auto place = [&](const btVector3& p) {
            const __m128 v = Load(p);
            const __m128 r =
                _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(Lane<0>(v), c0), _mm_mul_ps(Lane<1>(v), c1)),
                                      _mm_mul_ps(Lane<2>(v), c2)),
                           shift);
            return _mm_and_ps(r, xyz);
        };
        __m128 localLo4 = Load(localLo), localHi4 = Load(localHi);
        for (std::size_t k = 0; k < rays.size(); ++k) {
            const __m128 from = place(rays[k].from), to = place(rays[k].to);
            _mm_storeu_ps(static_cast<btScalar*>(localFrom_[k]), from);
            _mm_storeu_ps(static_cast<btScalar*>(localTo_[k]), to);
            localLo4 = _mm_min_ps(to, _mm_min_ps(from, localLo4));
            localHi4 = _mm_max_ps(to, _mm_max_ps(from, localHi4));
        }
        localLo = Store(localLo4);
        localHi = Store(localHi4);
#else
        for (std::size_t k = 0; k < rays.size(); ++k) {
            localFrom_[k] = inv * rays[k].from;
            localTo_[k] = inv * rays[k].to;
            localLo.setMin(localFrom_[k]);
            localLo.setMin(localTo_[k]);
            localHi.setMax(localFrom_[k]);
            localHi.setMax(localTo_[k]);
        }
#endif
        const btDbvtVolume localAll = btDbvtVolume::FromMM(localLo, localHi);
        const bool kept = cached_ == object && cachedRevision_ == compound->getUpdateRevision() &&
                          cachedBounds_.Contain(localAll);
        if (!kept && !gather) {
            for (RaySearch& r : rays)
                SearchCompoundTree(r, object, compound, layerMask, stack_);
            continue;
        }
        if (kept && !removed_.empty()) Prune();
        if (!kept) {
            // Gathered with room to spare: the pieces are kept in the compound's own frame, so
            // the next batches (their origin moved on a little, the body turned) find them here. They
            // come further along the rays (an origin mostly moves the way it casts), so the gathering
            // reaches eight rays' lengths further that way (a whole run: at four it gathered 43
            // times, at eight 25, for 0.5 M instructions fewer; a ray's sector keeps the pieces
            // it looks through few however far the gathering reaches).
            btDbvtVolume around = localAll;
            around.Expand(btVector3(1, 1, 1) * (kGatherMargin + btScalar(0.05) * around.Lengths().length()));
            const btVector3 u = (localTo_[0] - localFrom_[0]).normalized();
            around.SignedExpand(u * (btScalar(8) * (localTo_[0] - localFrom_[0]).length()));
            Gather(object, compound, around, u);
            cached_ = object;
            cachedRevision_ = compound->getUpdateRevision();
            cachedBounds_ = around;
        }
        if (candidates_.empty()) continue;
        for (std::size_t k = 0; k < rays.size(); ++k)
            SearchCandidates(rays[k], localFrom_[k], localTo_[k], world.getBasis(), layerMask);
    }
}

}  // namespace engine::physics_detail
