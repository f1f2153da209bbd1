#include "game/kit/ui_icons.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/engine.h"
#include "engine/render/sprite.h"

namespace {

float Coverage(float distance) {
    return std::clamp(0.5f - distance, 0.f, 1.f);
}

// Distance to a rounded rectangle centred at (cx, cy) with half sizes (hw, hh) and corner radius r.
float RoundedBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
    const float qx = std::abs(x - cx) - (hw - r), qy = std::abs(y - cy) - (hh - r);
    const float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
    return outside + std::min(std::max(qx, qy), 0.f) - r;
}

// `top` over `under`, both straight alpha.
engine::Color Over(const engine::Color& top, const engine::Color& under) {
    const float a = top.a + under.a * (1.f - top.a);
    if (a <= 0.f) return {0.f, 0.f, 0.f, 0.f};
    auto mix = [&](float t, float u) { return (t * top.a + u * under.a * (1.f - top.a)) / a; };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

std::shared_ptr<engine::Sprite> DrawSwitch(bool on) {
    constexpr int w = 200, h = 112;
    // Green with white stands 3.5:1 against the white card, the grey 3.2:1: a control, not text.
    const engine::Color track = on ? engine::Color(0.122f, 0.616f, 0.333f, 1.f)   // #1F9D55
                                   : engine::Color(0.525f, 0.565f, 0.643f, 1.f);  // #8690A4
    const float knobX = on ? w - h * 0.5f : h * 0.5f;
    return engine::Sprite::Shaded(on ? "SwitchOn" : "SwitchOff", w, h, [=](float x, float y) {
        const float body =
            RoundedBox(x, y, w * 0.5f, h * 0.5f, w * 0.5f - 2.f, h * 0.5f - 2.f, h * 0.5f - 2.f);
        engine::Color c = track;
        c.a = Coverage(body);
        const float knob = std::hypot(x - knobX, y - h * 0.5f) - (h * 0.5f - 12.f);
        // A soft shadow under the knob, then the knob.
        const float shadow = std::hypot(x - knobX, y - h * 0.5f - 3.f) - (h * 0.5f - 10.f);
        c = Over({0.f, 0.f, 0.f, 0.18f * Coverage(shadow * 0.5f) * c.a}, c);
        return Over({1.f, 1.f, 1.f, Coverage(knob)}, c);
    });
}

std::shared_ptr<engine::Sprite> DrawPadlock() {
    constexpr int s = 96;
    return engine::Sprite::Shaded("Padlock", s, s, [](float x, float y) {
        // The body, and the shackle: a ring cut off below the body's top.
        const float body = RoundedBox(x, y, 48.f, 62.f, 30.f, 24.f, 7.f);
        float shackle = std::abs(std::hypot(x - 48.f, y - 38.f) - 17.f) - 6.f;
        if (y > 40.f) shackle = 1e3f;  // the body covers the rest
        const float keyhole =
            std::min(std::hypot(x - 48.f, y - 58.f) - 6.f, RoundedBox(x, y, 48.f, 68.f, 2.5f, 8.f, 2.f));
        const float shape = std::min(std::max(body, -keyhole), shackle);
        return engine::Color(1.f, 1.f, 1.f, Coverage(shape));
    });
}

std::shared_ptr<engine::Sprite> DrawRing() {
    constexpr int s = 128;
    constexpr float thickness = 10.f;
    return engine::Sprite::Shaded("Ring", s, s, [](float x, float y) {
        const float outer = RoundedBox(x, y, s * 0.5f, s * 0.5f, s * 0.5f, s * 0.5f, UiIcons::kRingBorder);
        const float ring = std::max(outer, -(outer + thickness));
        return engine::Color(1.f, 1.f, 1.f, Coverage(ring));
    });
}

}  // namespace

UiIcons::UiIcons()
    : switchOn_(DrawSwitch(true)),
      switchOff_(DrawSwitch(false)),
      padlock_(DrawPadlock()),
      ring_(DrawRing()) {}

UiIcons::~UiIcons() = default;

const UiIcons& UiIcons::Current() {
    return engine::Engine::Get().Service<UiIcons>();
}
