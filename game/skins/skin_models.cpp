/*
 * Maps a model name to a mesh and renders that mesh on the CPU into a small RGBA icon.
 * SkinModelIcon picks the mesh and the viewing angles, then hands DrawModel to a sprite as its
 * painter. DrawModel projects the vertices, fills a supersampled depth buffer triangle by
 * triangle, and finally lights and averages the samples into pixels. The names in ViewOf and
 * SkinModelMesh have to agree, since an unknown one silently gets the default view or no mesh.
 */
#include "game/skins/skin_models.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/math.h"

namespace {

// How an icon looks at its model: turned about the vertical (yaw) and tipped towards the viewer
// (pitch), degrees, so that its shape reads: the cube shows three faces, the donut its hole.
struct IconView {
    float yaw = 0.f;
    float pitch = 0.f;
};

// The sphere has no entry of its own and takes the last line's view, as does any unknown name.
IconView ViewOf(const std::string& model) {
    if (model == "cube") return {35.f, 25.f};
    if (model == "diamond") return {20.f, 12.f};
    if (model == "donut") return {0.f, 58.f};
    if (model == "pill") return {0.f, 10.f};
    if (model == "gem") return {18.f, 20.f};
    return {0.f, 15.f};
}

// Supersamples per pixel along each axis: smooth edges without a separate outline pass.
constexpr int kSamples = 3;

// Nearest surface found so far at one sample point. A depth of minus infinity marks a sample that
// no triangle has covered.
struct Sample {
    float depth = -std::numeric_limits<float>::infinity();
    engine::Vec3 normal{0.f};
};

// Twice the signed area of the triangle a, b, (x, y); the sign tells on which side of the line a-b
// the point lies. For a = (0, 0), b = (4, 0) and the point (0, 3) it gives 12.
float Edge(const engine::Vec2& a, const engine::Vec2& b, float x, float y) {
    return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
}

// The model's triangles drawn with a depth buffer, lit from the upper left in front: white shades
// (the icon is tinted by whoever shows it) on transparent pixels.
std::vector<std::uint8_t> DrawModel(const engine::Mesh& mesh, IconView view, engine::Color color, int size) {
    // The right-hand factor acts first: the model is yawed about its own vertical, then pitched
    // about the viewer's horizontal axis. Swapped, the yaw would make the tipped model lean
    // sideways.
    const engine::Quat turn =
        engine::AngleAxis(view.pitch, engine::kRight) * engine::AngleAxis(view.yaw, engine::kUp);
    // Turning about the origin keeps lengths, so the radius measured on the unturned vertices
    // holds for every view.
    float radius = 0.f;
    for (const engine::Vec3& p : mesh.positions)
        radius = std::max(radius, glm::length(p));
    // The model's bounding sphere fills 92 % of the picture.
    const float scale = radius > 0.f ? 0.46f / radius : 1.f;
    // Samples per row and column: an icon of 128 pixels is drawn on a 384 by 384 grid.
    const int side = size * kSamples;
    std::vector<engine::Vec2> screen(mesh.positions.size());
    std::vector<float> depth(mesh.positions.size());
    std::vector<engine::Vec3> normals(mesh.positions.size());
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const engine::Vec3 p = turn * mesh.positions[i];
        // The projection is orthographic with the origin at the picture's centre. Y is flipped
        // because rows count downwards while the model's y points up.
        screen[i] = {(0.5f + p.x * scale) * static_cast<float>(side),
                     (0.5f - p.y * scale) * static_cast<float>(side)};
        depth[i] = p.z;
        // A vertex without a normal is given one that faces the viewer.
        normals[i] = i < mesh.normals.size() ? turn * mesh.normals[i] : engine::Vec3(0.f, 0.f, 1.f);
    }
    std::vector<Sample> samples(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint32_t ia = mesh.indices[t], ib = mesh.indices[t + 1], ic = mesh.indices[t + 2];
        const engine::Vec2 a = screen[ia], b = screen[ib], c = screen[ic];
        const float area = Edge(a, b, c.x, c.y);
        // Skips triangles seen edge-on or collapsed to a line, which would otherwise divide by
        // almost zero below.
        if (std::abs(area) < 1e-6f) continue;
        // The bounding box is clipped to the grid, so the sample index below stays in range.
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        const int x1 = std::min(side - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        const int y1 = std::min(side - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                // Barycentric weights: each is the area opposite its vertex over the whole, so wa
                // is 1 at a and 0 along b-c. Dividing by the signed area makes them positive
                // inside for either winding, so back faces are drawn too and the depth test hides
                // them.
                const float wa = Edge(b, c, px, py) / area, wb = Edge(c, a, px, py) / area;
                const float wc = 1.f - wa - wb;
                if (wa < 0.f || wb < 0.f || wc < 0.f) continue;
                const float z = wa * depth[ia] + wb * depth[ib] + wc * depth[ic];
                Sample& s = samples[static_cast<std::size_t>(y) * static_cast<std::size_t>(side) +
                                    static_cast<std::size_t>(x)];
                // Larger z is nearer to the viewer; at equal depth the triangle drawn first stays.
                if (z <= s.depth) continue;
                s.depth = z;
                // The blend of three unit normals is usually shorter than one, hence the
                // normalising when the sample is lit.
                s.normal = wa * normals[ia] + wb * normals[ib] + wc * normals[ic];
            }
        }
    }
    const engine::Vec3 light = glm::normalize(engine::Vec3(-0.45f, 0.6f, 0.65f));
    // NOLINTNEXTLINE(bugprone-incorrect-roundings): v * 255 + 0.5 is not negative after the clamp
    auto to8 = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    // Starts fully transparent, so pixels skipped below for lack of coverage need no write.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 0);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            float covered = 0.f, shade = 0.f;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const Sample& s = samples[static_cast<std::size_t>(py * kSamples + sy) *
                                                  static_cast<std::size_t>(side) +
                                              static_cast<std::size_t>(px * kSamples + sx)];
                    // Empty samples add to neither the shade nor the coverage.
                    if (s.depth == -std::numeric_limits<float>::infinity()) continue;
                    const engine::Vec3 n = engine::NormalizeOrZero(s.normal);
                    const float diffuse = std::max(0.f, glm::dot(n, light));
                    const engine::Vec3 reflected = glm::reflect(-light, n);
                    // The viewer looks along the z axis, so the z of the reflected light is the
                    // cosine between it and the eye. The high power keeps the highlight small, and
                    // it adds 0.3 at most.
                    const float shine = std::pow(std::max(0.f, reflected.z), 24.f) * 0.3f;
                    // A face turned away from the light keeps 0.38; one facing it reaches 0.38 +
                    // 0.62 = 1 before the shine, hence the cap.
                    shade += std::min(1.f, 0.38f + 0.62f * diffuse + shine);
                    covered += 1.f;
                }
            }
            if (covered <= 0.f) continue;
            // Averaged over the covered samples only, so edges do not darken; partial coverage
            // goes into alpha instead. With 3 of 9 samples covered and an opaque colour, alpha is
            // 85.
            const float value = shade / covered;
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(py) * static_cast<std::size_t>(size) +
                                     static_cast<std::size_t>(px)) *
                                    4];
            p[0] = to8(color.r * value);
            p[1] = to8(color.g * value);
            p[2] = to8(color.b * value);
            p[3] = to8(covered / static_cast<float>(kSamples * kSamples) * color.a);
        }
    }
    return rgba;
}

}  // namespace

std::shared_ptr<engine::Mesh> SkinModelMesh(const std::string& model) {
    if (model == "sphere") return engine::Mesh::Sphere(16, 24);
    if (model == "gem") return engine::Mesh::Icosphere(1);
    if (model == "cube") return engine::Mesh::Box();
    if (model == "donut") return engine::Mesh::Torus();
    if (model == "diamond") return engine::Mesh::Octahedron();
    if (model == "pill") return engine::Mesh::Capsule(0.32f, 0.9f);
    return nullptr;
}

// The gem counts as round because its mesh is an icosphere.
bool SkinModelIsRound(const std::string& model) {
    return model == "sphere" || model == "gem";
}

std::shared_ptr<engine::Sprite> SkinModelIcon(const std::string& model, engine::Color color, int size) {
    // Only the painting is deferred: the mesh is made here, and the painter's copy of the pointer
    // keeps it alive until then.
    std::shared_ptr<engine::Mesh> mesh = SkinModelMesh(model);
    const IconView view = ViewOf(model);
    // Painted the first time the icon is read (so never in a headless run).
    return engine::Sprite::Painted("Icon " + model, size, size, [mesh, view, color, size] {
        // An unknown model yields a fully transparent picture of the requested size instead of a
        // null dereference.
        if (!mesh) return std::vector<std::uint8_t>(static_cast<std::size_t>(size * size * 4), 0);
        return DrawModel(*mesh, view, color, size);
    });
}
