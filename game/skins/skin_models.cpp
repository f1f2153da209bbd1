#include "game/skins/skin_models.h"

#include <algorithm>
#include <cmath>

namespace {

enum class Outline { Round, Cube, Diamond, Donut, Pill, Gem };

Outline OutlineOf(const std::string& model) {
    if (model == "cube") return Outline::Cube;
    if (model == "diamond") return Outline::Diamond;
    if (model == "donut") return Outline::Donut;
    if (model == "pill") return Outline::Pill;
    if (model == "gem") return Outline::Gem;
    return Outline::Round;
}

// Signed distance of the icon silhouette at (x, y) in [-1, 1]^2; negative inside.
float Silhouette(Outline outline, float x, float y) {
    const float ax = std::abs(x), ay = std::abs(y);
    switch (outline) {
        case Outline::Cube:
            return std::max(ax, ay) - 0.62f;
        case Outline::Diamond:
            return (ax + ay) * 0.7071f - 0.55f;
        case Outline::Donut:
            return std::abs(std::sqrt(x * x + y * y) - 0.5f) - 0.22f;
        case Outline::Pill: {
            const float cy = std::max(ay - 0.3f, 0.f);
            return std::sqrt(ax * ax + cy * cy) - 0.42f;
        }
        case Outline::Gem: {
            // Hexagon.
            const float k = 0.866f;
            return std::max(ax * k + ay * 0.5f, ay) - 0.62f;
        }
        case Outline::Round:
            break;
    }
    return std::sqrt(x * x + y * y) - 0.7f;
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

std::shared_ptr<engine::Sprite> SkinModelIcon(const std::string& model, engine::Color color, int size) {
    const Outline outline = OutlineOf(model);
    // Painted the first time the icon is read (so never in a headless run).
    return engine::Sprite::Painted("Icon " + model, size, size, [outline, color, size] {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size * size * 4), 0);
        // NOLINTNEXTLINE(bugprone-incorrect-roundings): v * 255 + 0.5 is not negative after the clamp
        auto to8 = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
        const float side = static_cast<float>(size);
        for (int py = 0; py < size; ++py) {
            for (int px = 0; px < size; ++px) {
                const float x = (static_cast<float>(px) + 0.5f) / side * 2.f - 1.f;
                const float y = (static_cast<float>(py) + 0.5f) / side * 2.f - 1.f;
                const float d = Silhouette(outline, x, y);
                const float aa = 2.f / side;
                const float fill = std::clamp(0.5f - d / aa, 0.f, 1.f);
                if (fill <= 0.f) continue;
                // A light from the upper left gives the flat icon some volume.
                const float shade = std::clamp(
                    1.05f - 0.35f * (x * 0.6f + y * 0.8f + 0.6f) - (d > -0.06f ? 0.25f : 0.f), 0.55f, 1.15f);
                std::uint8_t* p = &rgba[static_cast<std::size_t>((py * size + px) * 4)];
                p[0] = to8(color.r * shade);
                p[1] = to8(color.g * shade);
                p[2] = to8(color.b * shade);
                p[3] = to8(fill * color.a);
            }
        }
        return rgba;
    });
}
