/*
 * Computes a thrown piece's pose from its stored launch state and the elapsed time instead of
 * stepping it, so skipped frames add no drift. Throw records the launch; PoseOf, MotionOf and
 * LateUpdate evaluate it against the same game clock. An entry outlives its piece until Sweep
 * drops it, so readers must expect empty references.
 */
#include "game/gameplay/debris.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/lifetime.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/render/render_system.h"

void Debris::Throw(engine::GameObject& piece, const engine::Vec3& velocity,
                   const engine::Vec3& angularVelocity, float lifetime) {
    Sweep();
    const engine::Transform& t = piece.transform();
    pieces_.push_back(Piece{engine::Ref<engine::GameObject>(&piece), t.position(), t.rotation(), velocity,
                            angularVelocity, engine::Time::time()});
    engine::Destroy(piece, lifetime);
}

// A destroyed piece's entry reads as null and matches nothing, even before it is swept.
const Debris::Piece* Debris::Find(const engine::GameObject& piece) const {
    for (const Piece& p : pieces_) {
        if (p.object.get() == &piece) return &p;
    }
    return nullptr;
}

std::optional<Debris::Motion> Debris::MotionOf(const engine::GameObject& piece) const {
    const Piece* p = Find(piece);
    if (!p) return std::nullopt;
    const float t = static_cast<float>(engine::Time::time() - p->thrownAt);
    return Motion{p->velocity + engine::Physics::gravity() * t, p->angularVelocity};
}

std::optional<Debris::Pose> Debris::PoseOf(const engine::GameObject& piece) const {
    const Piece* p = Find(piece);
    if (!p) return std::nullopt;
    return PoseAt(*p, engine::Time::time());
}

Debris::Pose Debris::PoseAt(const Piece& piece, double time) {
    const float t = static_cast<float>(time - piece.thrownAt);
    Pose pose;
    // With upward velocity 6 and gravity -10, after one second the piece is 6 - 5 = 1 unit above
    // its start.
    pose.position = piece.position + piece.velocity * t + engine::Physics::gravity() * (0.5f * t * t);
    const float rate = glm::length(piece.angularVelocity);
    // The axis is the angular velocity divided by its length, so a piece that barely spins skips
    // the division and keeps its launch rotation. Multiplying on the left turns it about the world
    // axes.
    pose.rotation = rate > 1e-6f ? glm::angleAxis(rate * t, piece.angularVelocity / rate) * piece.rotation
                                 : piece.rotation;
    return pose;
}

void Debris::Sweep() {
    // Pieces go mostly in the order they were thrown: the list is swept once its oldest one has
    // gone (one destroyed sooner waits for that sweep).
    if (!pieces_.empty() && !pieces_.front().object)
        std::erase_if(pieces_, [](const Piece& p) { return !p.object; });
}

bool Debris::WantsUpdates() const {
    const engine::Engine* engine = engine::Engine::Current();
    // Without a current engine the answer is yes; LateUpdate tests for the renderer again.
    return !engine || engine->TryService<engine::RenderSystem>();
}

void Debris::LateUpdate() {
    if (pieces_.empty()) return;
    Sweep();
    // Nothing reads a thrown piece's placement but the renderer, so headless frames skip it.
    if (!engine::Engine::Get().TryService<engine::RenderSystem>()) return;
    // One reading of the clock places all pieces at the same instant.
    const double now = engine::Time::time();
    for (const Piece& p : pieces_) {
        engine::GameObject* piece = p.object.get();
        // Still needed after Sweep, which leaves dead entries in place while the oldest piece
        // lives.
        if (!piece) continue;
        const Pose pose = PoseAt(p, now);
        piece->transform().SetPositionAndRotation(pose.position, pose.rotation);
    }
}
