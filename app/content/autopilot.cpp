#include "app/content/autopilot.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/gameplay/layers.h"

namespace {

constexpr int kSamples = 72;  // every 5 degrees around the rod
constexpr float kStep = 360.f / kSamples;

float Wrap180(float degrees) {
    float d = std::fmod(degrees + 180.f, 360.f);
    if (d < 0.f) d += 360.f;
    return d - 180.f;
}

}  // namespace

float Autopilot::ChooseTurn(const engine::Vec3& ball) const {
    // What lies under the ball's line at each angle around the rod.
    enum class Seen { Gap, Platform, Enemy, Other };
    std::array<Seen, kSamples> seen{};
    std::array<float, kSamples> distance{};
    const float ballAngle = glm::degrees(std::atan2(ball.x, ball.z));
    float nearest = lookDepth_;
    for (int i = 0; i < kSamples; ++i) {
        const float a = glm::radians(ballAngle + Wrap180(i * kStep));
        const engine::Vec3 origin(std::sin(a) * ballRadius_, ball.y, std::cos(a) * ballRadius_);
        const auto hit = engine::Physics::Raycast(origin, engine::kDown, lookDepth_, ~(1 << Layer::IgnoredByBall));
        distance[static_cast<std::size_t>(i)] = hit ? hit->distance : lookDepth_;
        if (!hit) {
            seen[static_cast<std::size_t>(i)] = Seen::Gap;
            continue;
        }
        const int layer = hit->collider->gameObject().layer();
        seen[static_cast<std::size_t>(i)] = layer == Layer::Platform ? Seen::Platform : layer == Layer::Enemy ? Seen::Enemy : Seen::Other;
        nearest = std::min(nearest, hit->distance);
    }
    // A gap is where the ray reaches well past the nearest surface (the stage below shows through).
    for (int i = 0; i < kSamples; ++i) {
        if (distance[static_cast<std::size_t>(i)] > nearest + 1.f) seen[static_cast<std::size_t>(i)] = Seen::Gap;
    }
    auto at = [&](int i) { return seen[static_cast<std::size_t>(((i % kSamples) + kSamples) % kSamples)]; };
    // Sample 0 is under the ball. Look outwards for the middle of the closest gap wide enough to
    // fall through; failing that, the closest platform when the ball is over an enemy.
    int bestOffset = 0;
    bool found = false;
    for (int offset = 0; offset <= kSamples / 2 && !found; ++offset) {
        for (int sign : {1, -1}) {
            const int i = offset * sign;
            if (at(i) != Seen::Gap || at(i - 1) != Seen::Gap || at(i + 1) != Seen::Gap) continue;
            int lo = i, hi = i;
            while (at(lo - 1) == Seen::Gap && i - lo < kSamples) --lo;
            while (at(hi + 1) == Seen::Gap && hi - i < kSamples) ++hi;
            bestOffset = (lo + hi) / 2;
            found = true;
            break;
        }
    }
    if (!found && at(0) == Seen::Enemy) {
        for (int offset = 1; offset <= kSamples / 2 && !found; ++offset) {
            for (int sign : {1, -1}) {
                if (at(offset * sign) == Seen::Platform && at(offset * sign + sign) == Seen::Platform) {
                    bestOffset = offset * sign + sign;
                    found = true;
                    break;
                }
            }
        }
    }
    if (!found || bestOffset == 0) return 0.f;
    // The spot sits bestOffset samples around from the ball; the level must turn it back to it.
    return -static_cast<float>(bestOffset) * kStep;
}

void Autopilot::Update() {
    engine::World& world = engine::Engine::Get().world();
    if (!ball_) {
        if (engine::GameObject* ball = world.Find("Ball")) ball_ = engine::Ref<engine::Transform>(&ball->transform());
    }
    engine::Transform* ball = ball_.get();
    if (!ball) return;
    engine::SyntheticInput& input = engine::CurrentInput().synthetic();

    const float turn = ChooseTurn(ball->position());
    if (!pressed_) {
        x_ = 270.f;
        input.PointerDown(x_, 600.f);
        pressed_ = true;
        return;
    }
    // Dragging right turns the level the negative way about its up axis; the drag eases off as
    // the chosen spot comes under the ball.
    float dx = 0.f;
    if (std::abs(turn) > 2.5f) dx = std::clamp(-turn * 0.8f, -24.f, 24.f);
    if (x_ + dx < 40.f || x_ + dx > 500.f) {
        // Out of room on the screen: lift the finger and put it down again in the middle.
        input.PointerUp();
        pressed_ = false;
        return;
    }
    x_ += dx;
    input.PointerMove(x_, 600.f);
}

void Autopilot::OnDisable() {
    if (pressed_ && engine::Engine::Current()) {
        if (auto* input = engine::Engine::Get().TryService<engine::InputSystem>()) input->synthetic().PointerUp();
    }
    pressed_ = false;
}
