/*
 * Generates the ready-made shapes as indexed triangle lists with positions, normals and texture
 * coordinates. Each factory makes a Mesh, has a Builder append to its arrays, and passes it
 * through Finish, which refreshes the version and bounds. Indices are written in one place,
 * Builder::Triangle, so a shape states its normals and leaves the winding to that check. Curved
 * surfaces are described as a function over a unit square and sampled by Grid, while flat faces
 * get vertices of their own so that their edges stay sharp. Ring segments are also shared through
 * a cache while somebody still holds them.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

#include "engine/core/ring_segment_geometry.h"

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

/// Accumulates vertices and triangles; every triangle is wound so that its right-hand normal
/// agrees with its vertices' normals, which keeps every shape consistent with back-face culling.
class Builder {
  public:
    // Keeps only a reference, so the mesh must outlive the builder.
    explicit Builder(Mesh& mesh) : m_(mesh) {}

    // The three arrays grow together, so one index addresses position, normal and uv alike. The
    // normal may have any length except zero, which cannot be normalised.
    std::uint32_t Vertex(Vec3 p, Vec3 n, Vec2 uv) {
        m_.positions.push_back(p);
        m_.normals.push_back(glm::normalize(n));
        m_.uvs.push_back(uv);
        return static_cast<std::uint32_t>(m_.positions.size() - 1);
    }

    // Takes indices of vertices already added, in either winding. The squared length of the cross
    // product is four times the squared area, so the cut-off drops triangles with an area below
    // about 5e-8. The three normals are summed so that the whole triangle decides the winding, not
    // one corner.
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const Vec3 face = glm::cross(m_.positions[b] - m_.positions[a], m_.positions[c] - m_.positions[a]);
        if (glm::dot(face, face) < 1e-14f) return;  // degenerate (poles, zero inner radius)
        const Vec3 n = m_.normals[a] + m_.normals[b] + m_.normals[c];
        if (glm::dot(face, n) < 0.f) std::swap(b, c);
        m_.indices.insert(m_.indices.end(), {a, b, c});
    }

    // Corners must go round the outline, since the split runs along the diagonal a-c. If two
    // neighbouring corners coincide, one half is dropped and the other still closes the surface.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    /// A flat-shaded triangle with its own three vertices.
    void FlatTriangle(Vec3 a, Vec3 b, Vec3 c, Vec3 outward) {
        // The cross product follows the order of the corners, so `outward` only has to lie on the
        // outer side; its length doesn't matter.
        Vec3 n = glm::normalize(glm::cross(b - a, c - a));
        if (glm::dot(n, outward) < 0.f) n = -n;
        Triangle(Vertex(a, n, {0, 0}), Vertex(b, n, {1, 0}), Vertex(c, n, {0.5f, 1}));
    }

    /// A (nu+1) x (nv+1) vertex grid from `f(u, v) -> {position, normal}` with u, v in [0, 1].
    template <class F>
    void Grid(int nu, int nv, F&& f) {
        // Indices start after whatever the mesh already holds, so several grids and discs can be
        // added to one mesh. Both counts must be at least 1, as they are divisors below.
        const auto base = static_cast<std::uint32_t>(m_.positions.size());
        for (int j = 0; j <= nv; ++j) {
            // Runs to nu inclusive: on a closed shape the last column lies on the first but
            // carries u = 1 instead of 0, so the texture doesn't run backwards across the seam.
            for (int i = 0; i <= nu; ++i) {
                const float u = static_cast<float>(i) / static_cast<float>(nu),
                            v = static_cast<float>(j) / static_cast<float>(nv);
                const auto [p, n] = f(u, v);
                Vertex(p, n, {u, v});
            }
        }
        const auto row = static_cast<std::uint32_t>(nu + 1);
        for (int j = 0; j < nv; ++j) {
            for (int i = 0; i < nu; ++i) {
                // With nu = 4 a row has 5 vertices, so cell i = 2, j = 1 starts at a = 7 and has
                // the corners 7, 8, 13, 12, counted from base.
                const std::uint32_t a = base + j * row + i;
                Quad(a, a + 1, a + row + 1, a + row);
            }
        }
    }

    /// A flat disc cap (fan) at height y with normal ±y.
    void Disc(float y, float radius, int segments, float normalY) {
        // The cap has its own rim vertices, because a wall's vertices at the same places carry
        // sideways normals and sharing them would round the edge.
        const Vec3 n{0, normalY, 0};
        const std::uint32_t c = Vertex({0, y, 0}, n, {0.5f, 0.5f});
        std::uint32_t prev = 0;
        for (int i = 0; i <= segments; ++i) {
            const float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(segments);
            const std::uint32_t v = Vertex({radius * std::sin(a), y, radius * std::cos(a)}, n,
                                           {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
            // The first rim vertex has no predecessor; the last one repeats its position and
            // closes the fan.
            if (i > 0) Triangle(c, prev, v);
            prev = v;
        }
    }

  private:
    Mesh& m_;
};

// Last step of each factory: without it the bounds would not match the new vertices.
std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> mesh) {
    mesh->MarkModified();
    return mesh;
}

}  // namespace

// Call after changing the vertex arrays. The sphere is centred on the bounding box, not fitted as
// tightly as possible: Box spans -0.5 to 0.5, which gives centre 0 and radius sqrt(0.75), about
// 0.866.
void Mesh::MarkModified() {
    ++version_;
    if (positions.empty()) {
        boundsCenter_ = Vec3(0.f);
        boundsRadius_ = 0.f;
        return;
    }
    Vec3 lo = positions.front(), hi = positions.front();
    for (const Vec3& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    boundsCenter_ = (lo + hi) * 0.5f;
    float r2 = 0.f;
    // Measured from the vertices, not from the box's corners, which would give a round shape too
    // large a radius.
    for (const Vec3& p : positions)
        r2 = std::max(r2, glm::dot(p - boundsCenter_, p - boundsCenter_));
    boundsRadius_ = std::sqrt(r2);
}

std::shared_ptr<Mesh> Mesh::Box() {
    auto mesh = std::make_shared<Mesh>("Box");
    Builder b(*mesh);
    for (int axis = 0; axis < 3; ++axis) {
        for (float s : {-1.f, 1.f}) {
            Vec3 n(0.f);
            n[axis] = s;
            // Any axis not parallel to the normal will do, so the faces along y use x and the
            // others y. For n = +x, t1 is +y and t2 is +z, and v0 lands at (0.5, -0.5, -0.5).
            const Vec3 t1 = axis == 1 ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
            const Vec3 t2 = glm::cross(n, t1);
            const Vec3 c = n * 0.5f;
            const std::uint32_t v0 = b.Vertex(c - t1 * 0.5f - t2 * 0.5f, n, {0, 0});
            const std::uint32_t v1 = b.Vertex(c + t1 * 0.5f - t2 * 0.5f, n, {1, 0});
            const std::uint32_t v2 = b.Vertex(c + t1 * 0.5f + t2 * 0.5f, n, {1, 1});
            const std::uint32_t v3 = b.Vertex(c - t1 * 0.5f + t2 * 0.5f, n, {0, 1});
            b.Quad(v0, v1, v2, v3);
        }
    }
    return Finish(mesh);
}

std::shared_ptr<Mesh> Mesh::Sphere(int rings, int segments) {
    rings = std::max(rings, 3);
    segments = std::max(segments, 3);
    auto mesh = std::make_shared<Mesh>("Sphere");
    Builder(*mesh).Grid(segments, rings, [](float u, float v) {
        // theta goes from the top pole down to the bottom one, and phi starts at +z. In the first
        // and last rows one edge of each cell shrinks to a point, so Triangle keeps one triangle
        // per cell there.
        const float theta = v * kPi, phi = u * 2.f * kPi;
        const Vec3 n{std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi)};
        return std::pair{n * 0.5f, n};
    });
    return Finish(mesh);
}

std::shared_ptr<Mesh> Mesh::Cylinder(int segments) {
    segments = std::max(segments, 3);
    auto mesh = std::make_shared<Mesh>("Cylinder");
    Builder b(*mesh);
    // The wall has radius 0.5 and runs from y = 1 down to y = -1, so the shape is 2 high, unlike
    // the 1 of Box. One row is enough for a straight side.
    b.Grid(segments, 1, [](float u, float v) {
        const float a = u * 2.f * kPi;
        const Vec3 n{std::sin(a), 0.f, std::cos(a)};
        return std::pair{Vec3(n.x * 0.5f, 1.f - 2.f * v, n.z * 0.5f), n};
    });
    b.Disc(1.f, 0.5f, segments, 1.f);
    b.Disc(-1.f, 0.5f, segments, -1.f);
    return Finish(mesh);
}

std::shared_ptr<Mesh> Mesh::RingSegment(const RingSegmentShape& shape) {
    // Tiles of one shape share one mesh so that they are drawn as one instanced batch.
    using Key = std::tuple<float, float, float, float>;
    // Weak pointers let a mesh die with its last user; a later request then rebuilds it and
    // overwrites the entry. Sizes are compared exactly, and a caller that edits a returned mesh
    // changes it for everyone sharing that shape.
    static std::map<Key, std::weak_ptr<Mesh>> cache;
    const Key key{shape.innerRadius, shape.outerRadius, shape.height, shape.angleDegrees};
    if (auto it = cache.find(key); it != cache.end()) {
        if (auto mesh = it->second.lock()) return mesh;
    }

    ValidateRingSegmentShape(shape);
    const float inner = shape.innerRadius, outer = shape.outerRadius;
    const float halfH = shape.height * 0.5f;
    const float angle = shape.angleDegrees;
    // The same arc steps as the collider's convex pieces, through the same corner points: the
    // visible surface is the one that is hit. Normals stay smooth so the facets read as a curve.
    const int steps = RingSegmentPieceCount(shape);
    // Direction at fraction u of the arc, which is centred on angle 0: for 90 degrees, u = 0, 0.5
    // and 1 give -45, 0 and 45.
    auto dir = [&](float u) { return RingSegmentPoint(-angle * 0.5f + angle * u, 1.f, 0.f); };

    auto mesh = std::make_shared<Mesh>("RingSegment");
    Builder b(*mesh);
    const float radial = outer - inner;
    for (float side : {1.f, -1.f}) {  // top and bottom faces
        b.Grid(steps, 1, [&](float u, float v) {
            return std::pair{RingSegmentPoint(-angle * 0.5f + angle * u, inner + radial * v, side * halfH),
                             Vec3(0, side, 0)};
        });
    }
    b.Grid(steps, 1, [&](float u, float v) {  // outer wall
        return std::pair{dir(u) * outer + Vec3(0, halfH - 2.f * halfH * v, 0), dir(u)};
    });
    // With an inner radius of 0 the wall would collapse onto the axis, and the top and bottom
    // faces already meet there.
    if (inner > 0.f) {
        b.Grid(steps, 1, [&](float u, float v) {  // inner wall
            return std::pair{dir(u) * inner + Vec3(0, halfH - 2.f * halfH * v, 0), -dir(u)};
        });
    }
    // A full ring's ends coincide, so caps would only be hidden inside it.
    if (angle < 360.f) {
        for (float end : {0.f, 1.f}) {  // flat end caps
            const Vec3 d = dir(end);
            // Perpendicular to the cap's radial edge, with opposite signs at the two ends. The
            // sign settles the winding too, as Triangle follows the normals.
            const Vec3 tangent = Vec3(d.z, 0.f, -d.x) * (end == 0.f ? 1.f : -1.f);
            b.Grid(1, 1, [&](float u, float v) {
                return std::pair{d * (inner + radial * u) + Vec3(0, halfH - 2.f * halfH * v, 0), tangent};
            });
        }
    }
    Finish(mesh);
    cache[key] = mesh;
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Quad() {
    auto mesh = std::make_shared<Mesh>("Quad");
    Builder b(*mesh);
    const Vec3 n{0, 0, -1};
    // The corners run counter-clockwise seen from +z, so Triangle swaps them to face -z. C++
    // leaves the order of the Vertex calls open, which is harmless because each returned index
    // goes to its own corner.
    b.Quad(b.Vertex({-0.5f, -0.5f, 0}, n, {0, 0}), b.Vertex({0.5f, -0.5f, 0}, n, {1, 0}),
           b.Vertex({0.5f, 0.5f, 0}, n, {1, 1}), b.Vertex({-0.5f, 0.5f, 0}, n, {0, 1}));
    return Finish(mesh);
}

std::shared_ptr<Mesh> Mesh::Icosphere(int subdivisions) {
    // The golden ratio: with it the twelve points below are the corners of a regular icosahedron.
    const float t = (1.f + std::sqrt(5.f)) * 0.5f;
    std::vector<Vec3> v = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                           {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    std::vector<IVec3> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (Vec3& p : v)
        p = glm::normalize(p);
    // Each pass turns one face into four, 20 * 4^s in total. The upper limit of 4 stops at 5120
    // faces, or 15360 vertices, since flat shading shares none.
    for (int s = 0; s < std::clamp(subdivisions, 0, 4); ++s) {
        // Neighbouring faces meet the same edge in opposite directions, so the sorted pair makes
        // both find one midpoint. Indices are new in every pass, hence a fresh map.
        std::map<std::pair<int, int>, int> mids;
        auto mid = [&](int a, int b) {
            const auto key = std::minmax(a, b);
            if (auto it = mids.find(key); it != mids.end()) return it->second;
            // Normalising pushes the midpoint out onto the unit sphere; without it the facets
            // would stay flat on the old face.
            v.push_back(glm::normalize(v[a] + v[b]));
            return mids[key] = static_cast<int>(v.size() - 1);
        };
        std::vector<IVec3> next;
        for (const IVec3& f : faces) {
            const int ab = mid(f.x, f.y), bc = mid(f.y, f.z), ca = mid(f.z, f.x);
            next.insert(next.end(), {{f.x, ab, ca}, {f.y, bc, ab}, {f.z, ca, bc}, {ab, bc, ca}});
        }
        faces = std::move(next);
    }
    auto mesh = std::make_shared<Mesh>("Icosphere");
    Builder b(*mesh);
    for (const IVec3& f : faces) {
        // The solid surrounds the origin, so a face's centroid points outwards.
        const Vec3 c = (v[f.x] + v[f.y] + v[f.z]) / 3.f;
        b.FlatTriangle(v[f.x] * 0.5f, v[f.y] * 0.5f, v[f.z] * 0.5f, c);
    }
    return Finish(mesh);
}

std::shared_ptr<Mesh> Mesh::Octahedron() {
    auto mesh = std::make_shared<Mesh>("Octahedron");
    Builder b(*mesh);
    const Vec3 top{0, 0.6f, 0}, bottom{0, -0.6f, 0};
    // Each quarter turn adds one upper and one lower face on the same waist edge; the first runs
    // from (0, 0, 0.45) to (0.45, 0, 0).
    for (int i = 0; i < 4; ++i) {
        const float a0 = kPi * 0.5f * static_cast<float>(i), a1 = kPi * 0.5f * static_cast<float>(i + 1);
        const Vec3 p0{0.45f * std::sin(a0), 0, 0.45f * std::cos(a0)},
            p1{0.45f * std::sin(a1), 0, 0.45f * std::cos(a1)};
        b.FlatTriangle(top, p0, p1, (top + p0 + p1) / 3.f);
        b.FlatTriangle(bottom, p0, p1, (bottom + p0 + p1) / 3.f);
    }
    return Finish(mesh);
}

std::shared_ptr<Mesh> Mesh::Torus(float majorRadius, float minorRadius, int segments, int sides) {
    segments = std::max(segments, 3);
    sides = std::max(sides, 3);
    auto mesh = std::make_shared<Mesh>("Torus");
    Builder(*mesh).Grid(segments, sides, [&](float u, float v) {
        const float a = u * 2.f * kPi, b = v * 2.f * kPi;
        const Vec3 around{std::sin(a), 0.f, std::cos(a)};
        // Already of unit length, as `around` is horizontal and at right angles to y. v = 0 is the
        // outer rim, at majorRadius + minorRadius, and v = 0.25 the top.
        const Vec3 n = around * std::cos(b) + Vec3(0, std::sin(b), 0);
        return std::pair{around * majorRadius + n * minorRadius, n};
    });
    return Finish(mesh);
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments) {
    segments = std::max(segments, 4);
    radius = std::max(radius, 0.01f);
    // `height` includes both round ends: height 2 with radius 0.5 leaves half = 0.5. Anything
    // shorter than the diameter becomes a sphere, whose collapsed middle band Triangle drops.
    const float half = std::max(height * 0.5f - radius, 0.f);
    const int rings = std::max(segments / 2, 4);
    auto mesh = std::make_shared<Mesh>("Capsule");
    // One sphere split at its equator, the halves pushed apart by the straight part.
    Builder(*mesh).Grid(segments, rings + 1, [&](float u, float v) {
        // Recovers the row number from v; rounding is needed because the division in Grid may land
        // just below a whole number.
        const int ring = static_cast<int>(std::lround(v * static_cast<float>(rings + 1)));
        const int upper = ring <= rings / 2 ? 1 : 0;
        // The row after the split repeats the angle of the one before it, and the band between
        // them is the straight part. With 16 segments, rings is 8, and rows 4 and 5 both give
        // theta = 90 degrees, one raised and one lowered by half.
        const float theta = kPi * static_cast<float>(upper ? ring : ring - 1) / static_cast<float>(rings);
        const float phi = u * 2.f * kPi;
        const Vec3 n{std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi)};
        return std::pair{n * radius + Vec3(0, upper ? half : -half, 0), n};
    });
    return Finish(mesh);
}

std::shared_ptr<Mesh> Mesh::Cone(int segments) {
    segments = std::max(segments, 3);
    auto mesh = std::make_shared<Mesh>("Cone");
    Builder b(*mesh);
    const float slope = 0.5f / 1.f;  // radius over height
    b.Grid(segments, 1, [&](float u, float v) {
        const float a = u * 2.f * kPi;
        const Vec3 around{std::sin(a), 0.f, std::cos(a)};
        const float r = 0.5f * std::max(v, 0.002f);  // a hair above zero keeps the tip's normals
        // The side goes 0.5 out for 1 down, and (0.5, -1) is perpendicular to (1, 0.5), so adding
        // the slope upwards gives the true normal.
        return std::pair{around * r + Vec3(0, 0.5f - v, 0), glm::normalize(around + Vec3(0, slope, 0))};
    });
    b.Disc(-0.5f, 0.5f, segments, -1.f);
    return Finish(mesh);
}

std::shared_ptr<Mesh> Mesh::Star(int points, float depth) {
    points = std::clamp(points, 3, 16);
    auto mesh = std::make_shared<Mesh>("Star");
    Builder b(*mesh);
    const int n = points * 2;
    std::vector<Vec3> outline;
    for (int i = 0; i < n; ++i) {
        // Tips and notches alternate, half a point apart: five points give ten corners 36 degrees
        // apart, starting with a tip at +y.
        const float a = kPi * static_cast<float>(i) / static_cast<float>(points);
        const float r = i % 2 == 0 ? 0.55f : 0.24f;
        outline.emplace_back(r * std::sin(a), r * std::cos(a), 0.f);
    }
    const float hz = depth * 0.5f;
    for (float side : {-1.f, 1.f}) {  // the two faces, fans from the middle
        // The same outline serves both faces; the opposite normals make Triangle wind the two fans
        // in opposite ways.
        const Vec3 n3{0, 0, side};
        const std::uint32_t c = b.Vertex({0, 0, side * hz}, n3, {0.5f, 0.5f});
        for (int i = 0; i < n; ++i) {
            const Vec3 p0 = outline[i] + Vec3(0, 0, side * hz),
                       p1 = outline[(i + 1) % n] + Vec3(0, 0, side * hz);
            b.Triangle(c, b.Vertex(p0, n3, {p0.x + 0.5f, p0.y + 0.5f}),
                       b.Vertex(p1, n3, {p1.x + 0.5f, p1.y + 0.5f}));
        }
    }
    for (int i = 0; i < n; ++i) {  // flat side walls
        const Vec3 p0 = outline[i], p1 = outline[(i + 1) % n];
        // The edge turned by a right angle in the xy plane. Which side that lands on depends on
        // the outline's direction, so the next line compares it with the edge's midpoint, seen
        // from the centre.
        const Vec3 wall = glm::normalize(Vec3(p1.y - p0.y, p0.x - p1.x, 0.f));
        const Vec3 out = glm::dot(wall, (p0 + p1) * 0.5f) >= 0.f ? wall : -wall;
        b.Quad(b.Vertex(p0 + Vec3(0, 0, hz), out, {0, 0}), b.Vertex(p1 + Vec3(0, 0, hz), out, {1, 0}),
               b.Vertex(p1 - Vec3(0, 0, hz), out, {1, 1}), b.Vertex(p0 - Vec3(0, 0, hz), out, {0, 1}));
    }
    return Finish(mesh);
}

}  // namespace engine
