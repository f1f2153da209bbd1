#include "game/skins/skin_models.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Signed distance of the icon silhouette at (x, y) in [-1, 1]^2; negative inside.
float Silhouette(const std::string& model, float x, float y) {
    const float ax = std::abs(x), ay = std::abs(y);
    if (model == "cube") return std::max(ax, ay) - 0.62f;
    if (model == "diamond") return (ax + ay) * 0.7071f - 0.55f;
    if (model == "donut") return std::abs(std::hypot(x, y) - 0.5f) - 0.22f;
    if (model == "pill") {
        const float cy = std::max(ay - 0.3f, 0.f);
        return std::hypot(ax, cy) - 0.42f;
    }
    if (model == "gem") {
        // Hexagon.
        const float k = 0.866f;
        return std::max(ax * k + ay * 0.5f, ay) - 0.62f;
    }
    return std::hypot(x, y) - 0.7f;
}

}  // namespace

std::shared_ptr<engine::Mesh> SkinModelMesh(const std::string& model) {
    static std::map<std::string, std::shared_ptr<engine::Mesh>> cache;
    auto& slot = cache[model];
    if (slot) return slot;
    if (model == "sphere")
        slot = engine::Mesh::Sphere(16, 24);
    else if (model == "gem")
        slot = engine::Mesh::Icosphere(1);
    else if (model == "cube")
        slot = engine::Mesh::Box();
    else if (model == "donut")
        slot = engine::Mesh::Torus();
    else if (model == "diamond")
        slot = engine::Mesh::Octahedron();
    else if (model == "pill")
        slot = engine::Mesh::Capsule(0.32f, 0.9f);
    return slot;
}

std::shared_ptr<engine::Sprite> SkinModelIcon(const std::string& model, engine::Color color, int size) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size * size * 4), 0);
    auto to8 = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            const float x = (px + 0.5f) / size * 2.f - 1.f;
            const float y = (py + 0.5f) / size * 2.f - 1.f;
            const float d = Silhouette(model, x, y);
            const float aa = 2.f / size;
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
    return engine::Sprite::FromPixels("Icon " + model, size, size, std::move(rgba));
}
