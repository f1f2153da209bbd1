#include "game/ui/drag_hint_gesture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/color.h"
#include "engine/core/time.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace {

constexpr float kTwoPi = 6.2831853f;

float Coverage(float distance) {
    return std::clamp(0.5f - distance, 0.f, 1.f);
}

// `top` over `under`, both straight alpha.
engine::Color Over(const engine::Color& top, const engine::Color& under) {
    const float a = top.a + under.a * (1.f - top.a);
    if (a <= 0.f) return {0.f, 0.f, 0.f, 0.f};
    auto mix = [&](float t, float u) { return (t * top.a + u * under.a * (1.f - top.a)) / a; };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

float RoundedBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
    const float qx = std::abs(x - cx) - (hw - r), qy = std::abs(y - cy) - (hh - r);
    return std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
}

// One ring of the little tower, seen from a little above: a flat band with its front side showing,
// and a gap a player drops the ball through. Angles in turns, 0 at the front, growing to the right.
struct Ring {
    float y;        ///< Centre of the ring's top, pixels.
    float gapFrom;  ///< Where its gap starts, turns, before the tower is turned.
};

constexpr float kOuter = 0.42f, kInner = 0.17f;  // radii, fractions of the picture
constexpr float kSquash = 0.3f;                  // the view from above: height over width
constexpr float kSide = 0.055f;                  // the side's height, fractions of the picture
constexpr float kGap = 0.16f;                    // the gap's width, turns

bool InGap(float angle, float gapFrom) {
    float a = std::fmod(angle - gapFrom, 1.f);
    if (a < 0.f) a += 1.f;
    return a < kGap;
}

}  // namespace

std::shared_ptr<engine::Sprite> DragHintGesture::DrawTower(float turns, int size) {
    const float s = static_cast<float>(size);
    const Ring rings[] = {{0.3f * s, 0.05f}, {0.52f * s, 0.45f}, {0.74f * s, 0.78f}};
    const engine::Color top{1.f, 1.f, 1.f, 1.f}, side{0.72f, 0.74f, 0.8f, 1.f}, rod{0.55f, 0.58f, 0.66f, 1.f};
    return engine::Sprite::Shaded("HintTower", size, size, [=](float x, float y) {
        const float dx = (x - s * 0.5f) / s;
        engine::Color c{0.f, 0.f, 0.f, 0.f};
        // Back halves, then the rod, then the front halves over it.
        for (int pass = 0; pass < 3; ++pass) {
            if (pass == 1) {
                const float bar = RoundedBox(x, y, s * 0.5f, s * 0.53f, s * 0.07f, s * 0.36f, s * 0.03f);
                c = Over({rod.r, rod.g, rod.b, Coverage(bar)}, c);
                continue;
            }
            const bool front = pass == 2;
            for (const Ring& ring : rings) {
                const float dy = (y - ring.y) / (s * kSquash);
                const float r = std::hypot(dx, dy);
                // Screen down is the ring's front; the angle grows to the right.
                const float angle = std::atan2(dx, dy) / kTwoPi + turns;
                if ((dy > 0.f) == front && !InGap(angle, ring.gapFrom)) {
                    const float band = std::max(r - kOuter, kInner - r) * s;
                    c = Over({top.r, top.g, top.b, Coverage(band)}, c);
                }
                if (!front || std::abs(dx) >= kOuter) continue;
                // The front side: under the outer edge, as deep as the ring is thick.
                const float edge = ring.y + s * kSquash * std::sqrt(kOuter * kOuter - dx * dx);
                const float sideAngle = std::atan2(dx, std::sqrt(kOuter * kOuter - dx * dx)) / kTwoPi + turns;
                if (y > edge && y < edge + kSide * s && !InGap(sideAngle, ring.gapFrom)) {
                    const float depth = std::min(y - edge, edge + kSide * s - y);
                    c = Over({side.r, side.g, side.b, Coverage(-depth)}, c);
                }
            }
        }
        return c;
    });
}

std::shared_ptr<engine::Sprite> DragHintGesture::DrawFinger(int width, int height) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    return engine::Sprite::Shaded("HintFinger", width, height, [=](float x, float y) {
        // The pointing finger, the palm under it and the thumb at its side.
        const float finger = RoundedBox(x, y, w * 0.42f, h * 0.33f, w * 0.13f, h * 0.27f, w * 0.13f);
        const float palm = RoundedBox(x, y, w * 0.52f, h * 0.72f, w * 0.3f, h * 0.22f, w * 0.16f);
        const float thumb = RoundedBox(x, y, w * 0.2f, h * 0.66f, w * 0.1f, h * 0.14f, w * 0.1f);
        const float hand = std::min({finger, palm, thumb});
        const float outline = 3.f;
        engine::Color c{0.11f, 0.12f, 0.17f, Coverage(hand - outline)};
        return Over({1.f, 1.f, 1.f, Coverage(hand)}, c);
    });
}

float DragHintGesture::FingerOffset(float seconds) {
    return kSwing * std::sin(kTwoPi * seconds / kPeriod);
}

int DragHintGesture::TowerFrame(float seconds) {
    float turns = std::fmod(FingerOffset(seconds) * kTurnsPerUnit, 1.f);
    if (turns < 0.f) turns += 1.f;
    return static_cast<int>(std::lround(turns * kTowerFrames)) % kTowerFrames;
}

void DragHintGesture::Awake() {
    constexpr int kTowerPixels = 200;
    frames_.reserve(kTowerFrames);
    for (int i = 0; i < kTowerFrames; ++i)
        frames_.push_back(DrawTower(static_cast<float>(i) / kTowerFrames, kTowerPixels));
}

void DragHintGesture::OnEnable() {
    time_ = 0.f;
    shownFrame_ = -1;
    Show();
}

void DragHintGesture::Update() {
    time_ = std::fmod(time_ + engine::Time::unscaledDeltaTime(), kPeriod);
    Show();
}

void DragHintGesture::Show() {
    if (engine::ui::RectTransform* finger = _finger.get()) {
        const engine::Vec2 at = finger->anchoredPosition();
        finger->SetAnchoredPosition({FingerOffset(time_), at.y});
    }
    const int frame = TowerFrame(time_);
    if (frame == shownFrame_ || frames_.empty()) return;
    shownFrame_ = frame;
    if (engine::ui::Image* tower = _tower.get()) tower->SetSprite(frames_[static_cast<std::size_t>(frame)]);
}
