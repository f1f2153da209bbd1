#include "app/pilots/autopilot.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <optional>
#include <span>

#include "app/pilots/panel_pilot.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/gameplay/layers.h"

namespace {

constexpr int kSamples = Autopilot::kSamples;
// Height the ball may drop below the last plan's before the column is looked at again, world units.
constexpr float kReplanDrop = 1.f;
constexpr float kStep = 360.f / kSamples;
// A cautious guess of how fast a drag turns the level, degrees per frame at 60 frames per second.
constexpr float kDegreesPerFrame = 4.f;

// Heading of a transform about the vertical axis, degrees.
float Heading(const engine::Transform& t) {
    const engine::Vec3 f = t.forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

float Wrap180(float degrees) {
    float d = std::fmod(degrees + 180.f, 360.f);
    if (d < 0.f) d += 360.f;
    return d - 180.f;
}

}  // namespace

engine::Vec3 Autopilot::RayStart(int sample, float ballAngle, float y) {
    const auto angleBits = std::bit_cast<std::uint32_t>(ballAngle);
    if (angleBits != startsAngle_) {
        startsAngle_ = angleBits;
        startsKnown_ = 0;
    }
    const auto k = static_cast<std::size_t>(sample);
    const std::uint64_t bit = std::uint64_t(1) << sample;
    if (!(startsKnown_ & bit)) {
        const float a = glm::radians(ballAngle + Wrap180(static_cast<float>(sample) * kStep));
        startX_[k] = std::sin(a) * ballRadius_;
        startZ_[k] = std::cos(a) * ballRadius_;
        startsKnown_ |= bit;
    }
    return engine::Vec3(startX_[k], y, startZ_[k]);
}

float Autopilot::ChooseTurn(const engine::Vec3& ball, float velocity) {
    // What lies under the ball's line at each angle around the rod.
    enum class Seen { Gap, Platform, Enemy, Other };
    std::array<Seen, kSamples> seen{};
    std::array<float, kSamples> distance{};
    const float ballAngle = glm::degrees(std::atan2(ball.x, ball.z));
    float nearest = lookDepth_;
    // Casts the rays of the angles in `which` together and records what each one sees.
    std::array<int, kSamples> which{};
    std::array<engine::Ray, kSamples>& rays = rays_;
    std::array<std::optional<engine::RaycastHit>, kSamples>& hits = hits_;
    auto look = [&](std::size_t count) {
        for (std::size_t n = 0; n < count; ++n)
            rays[n] = engine::Ray{RayStart(which[n], ballAngle, ball.y), engine::kDown, lookDepth_};
        engine::Physics::RaycastMany(std::span(rays).first(count), std::span(hits).first(count),
                                     ~(1 << Layer::IgnoredByBall));
        for (std::size_t n = 0; n < count; ++n) {
            const auto k = static_cast<std::size_t>(which[n]);
            const auto& hit = hits[n];
            distance[k] = hit ? hit->distance : lookDepth_;
            if (!hit) {
                seen[k] = Seen::Gap;
                continue;
            }
            const int layer = hit->collider->gameObject().layer();
            seen[k] = layer == Layer::Platform ? Seen::Platform
                      : layer == Layer::Enemy  ? Seen::Enemy
                                               : Seen::Other;
            nearest = std::min(nearest, hit->distance);
        }
    };
    // Every other angle first (15 degrees apart), in one query. A tile spans a whole slot (22.5
    // degrees), wider than that step, so an angle between two that saw the same kind of surface
    // at the same depth sees it too; only the angles between two different sights are looked at,
    // in a second, smaller query.
    std::size_t count = 0;
    for (int i = 0; i < kSamples; i += 2)
        which[count++] = i;
    look(count);
    count = 0;
    for (int i = 1; i < kSamples; i += 2) {
        const auto before = static_cast<std::size_t>(i - 1);
        const auto after = static_cast<std::size_t>((i + 1) % kSamples);
        if (seen[before] == seen[after] && std::abs(distance[before] - distance[after]) < 0.05f) {
            seen[static_cast<std::size_t>(i)] = seen[before];
            distance[static_cast<std::size_t>(i)] = distance[before];
        } else {
            which[count++] = i;
        }
    }
    if (count > 0) look(count);
    // A gap is where the ray reaches well past the nearest surface (the stage below shows through).
    for (int i = 0; i < kSamples; ++i) {
        if (distance[static_cast<std::size_t>(i)] > nearest + 1.f)
            seen[static_cast<std::size_t>(i)] = Seen::Gap;
    }
    auto at = [&](int i) { return seen[static_cast<std::size_t>(((i % kSamples) + kSamples) % kSamples)]; };

    // How far the level can still turn before the ball meets that surface: y(t) = v t - g t^2 / 2.
    const float g = std::max(1.f, -engine::Physics::gravity().y);
    const float t = (velocity + std::sqrt(std::max(0.f, velocity * velocity + 2.f * g * nearest))) / g;
    const float reach = kDegreesPerFrame * t * 60.f;

    // Middle of the closest gap wide enough to fall through, if it can be reached in time.
    for (int offset = 0; offset <= kSamples / 2; ++offset) {
        if (static_cast<float>(offset) * kStep > reach) break;
        for (int sign : {1, -1}) {
            const int i = offset * sign;
            if (at(i) != Seen::Gap || at(i - 1) != Seen::Gap || at(i + 1) != Seen::Gap) continue;
            int lo = i, hi = i;
            while (at(lo - 1) == Seen::Gap && i - lo < kSamples)
                --lo;
            while (at(hi + 1) == Seen::Gap && hi - i < kSamples)
                ++hi;
            const int middle = (lo + hi) / 2;  // the middle sample (the division rounds towards zero)
            return -static_cast<float>(middle) * kStep;
        }
    }
    // Otherwise stay on, or move to, the closest safe surface (anything but an enemy tile).
    auto safe = [&](int i) { return at(i) != Seen::Enemy; };
    if (safe(0) && safe(-1) && safe(1)) return 0.f;
    for (int offset = 1; offset <= kSamples / 2; ++offset) {
        for (int sign : {1, -1}) {
            const int i = offset * sign;
            if (safe(i) && safe(i + sign) && safe(i - sign)) return -static_cast<float>(i + sign) * kStep;
        }
    }
    return 0.f;
}

void Autopilot::Update() {
    // The interface comes first: while the panel pilot presses buttons, the finger stays off the tower.
    engine::World& world = engine::Engine::Get().world();
    const PanelPilot* pilot = panelPilot_.get();
    if (!pilot && (panelPilotFound_ || world.creationStamp() != panelPilotStamp_)) {
        panelPilotStamp_ = world.creationStamp();
        panelPilot_ = engine::Ref<PanelPilot>(GetComponent<PanelPilot>());
        pilot = panelPilot_.get();
        panelPilotFound_ = pilot != nullptr;
    }
    if (pilot && pilot->HasThePointer()) {
        Release();
        return;
    }
    if (!ball_) {
        if (engine::GameObject* ball = world.Find("Ball"))
            ball_ = engine::Ref<engine::Transform>(&ball->transform());
    }
    if (!level_) {
        if (engine::GameObject* level = world.Find("Level"))
            level_ = engine::Ref<engine::Transform>(&level->transform());
    }
    engine::Transform* ball = ball_.get();
    engine::Transform* level = level_.get();
    if (!ball || !level) return;
    engine::SyntheticInput& input = engine::CurrentInput().synthetic();

    const engine::Vec3 position = ball->position();
    const float velocity =
        hasLast_ ? (position.y - lastY_) / std::max(engine::Time::deltaTime(), 1e-4f) : 0.f;
    lastY_ = position.y;
    hasLast_ = true;

    // Looking closely at the column costs two queries of up to 48 rays in all, so the plan (a
    // heading for the level) is made when the ball bounces, which gives the most time to turn before the next
    // landing, and when it has dropped past the height last looked from. The heading is fixed to the level,
    // so it stays good in between; planning every few frames as well won no more levels.
    const float heading = Heading(*level);
    const bool bounced = !hasPlan_ || (lastVelocity_ <= 0.f && velocity > 0.f);
    lastVelocity_ = velocity;
    if (bounced || position.y < plannedAt_ - kReplanDrop) {
        const float planned = ChooseTurn(position, velocity);
        targetHeading_ = heading + planned;
        turnSign_ = planned < 0.f ? -1.f : 1.f;
        plannedAt_ = position.y;
        hasPlan_ = true;
    }
    float turn = Wrap180(targetHeading_ - heading);
    // A spot about half a turn away is as near one way as the other: once the level's own swing
    // carries it past the half-turn mark, the shorter way flips, and turning that way each frame
    // shook the level in place for hours. Far from the spot, keep turning the planned way.
    if (turn * turnSign_ < 0.f && std::abs(turn) > 90.f) turn += 360.f * turnSign_;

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

void Autopilot::Release() {
    if (pressed_ && engine::Engine::Current()) {
        if (auto* input = engine::Engine::Get().TryService<engine::InputSystem>())
            input->synthetic().PointerUp();
    }
    pressed_ = false;
}

void Autopilot::OnDisable() {
    Release();
}
