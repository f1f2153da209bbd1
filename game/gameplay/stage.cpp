#include "game/gameplay/stage.h"

#include <algorithm>

#include "engine/core/errors.h"
#include "engine/core/lifetime.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "game/gameplay/debris.h"
#include "game/gameplay/level_manager.h"

namespace {

engine::Color BallColorOrRed() {
    LevelManager* level = LevelManager::Instance();
    return level ? level->BallNormalColor() : engine::Color::Red();
}

}  // namespace

void Stage::Take() {
    if (_isBroke) throw engine::InvalidOperationError();
    Throw();
    if (!_isTaken) {
        _isTaken = true;
        Taken.Raise(*this);
    }
}

void Stage::Break() {
    const engine::Color color = BallColorOrRed();
    for (engine::MeshRenderer* renderer : gameObject().GetComponentsInChildren<engine::MeshRenderer>()) {
        renderer->material().SetColor(color);
    }
    Throw();
    if (!_isBroke) {
        _isBroke = true;
        Broke.Raise(*this);
    }
}

namespace {

// Switches off every collider on `go` and below it (active objects only), walking the hierarchy
// as it is rather than listing the colliders first: a take happens every second or so, and a
// list of a stage's colliders would be built and freed each time.
void DisableColliders(engine::GameObject& go) {
    if (!go.activeInHierarchy()) return;
    const auto& components = go.components();
    for (std::size_t i = 1; i < components.size(); ++i) {  // past the Transform
        if (auto* collider = dynamic_cast<engine::Collider*>(components[i].get()))
            collider->SetEnabled(false);
    }
    const auto& children = go.transform().children();
    for (std::size_t i = 0; i < children.size(); ++i)
        DisableColliders(children[i]->gameObject());
}

}  // namespace

void Stage::Throw() {
    // All colliders go first, so the ball's next ray passes through the stage before anything flies.
    DisableColliders(gameObject());
    if (transform().childCount() == 0) return;
    // The level root keeps the thrown tiles' flight (a stage on its own keeps its own).
    Debris* debris = GetComponentInParent<Debris>();
    if (!debris) debris = &transform().root().gameObject().AddComponent<Debris>();
    // In order, each from the front of the live list: nothing is copied.
    for (int n = transform().childCount(); n > 0 && transform().childCount() > 0; --n) {
        engine::Transform* child = transform().GetChild(0);
        child->SetParent(nullptr, true);
        // A tile touches nothing once its colliders are off: it flies on the debris list, with the
        // velocities a thrown body would get (world units and radians per second).
        const engine::Vec3 forward = child->forward();
        debris->Throw(child->gameObject(), forward * 10.f + engine::kUp * -3.f,
                      2.f * glm::cross(engine::kDown, forward), 1.5f);
    }
}

void Stage::Damage() {
    StartRoutine(DamageRoutine());
}

engine::Routine Stage::DamageRoutine() {
    std::vector<engine::Ref<engine::MeshRenderer>> renderers;
    std::vector<engine::Color> original;
    for (engine::MeshRenderer* renderer : gameObject().GetComponentsInChildren<engine::MeshRenderer>()) {
        renderers.emplace_back(renderer);
        original.push_back(renderer->material().color());
    }
    const engine::Color flash = engine::Color::Lerp(engine::Color::White(), BallColorOrRed(), 0.9f);
    for (auto& r : renderers) {
        if (r) r->material().SetColor(flash);
    }
    co_await engine::WaitSeconds(0.17f);
    float n = 0.f;
    while (n < 1.f) {
        n = std::min(n + 3.f * engine::Time::deltaTime(), 1.f);
        for (std::size_t i = 0; i < renderers.size(); ++i) {
            if (renderers[i]) renderers[i]->material().SetColor(engine::Color::Lerp(flash, original[i], n));
        }
        if (n >= 1.f) break;
        co_await engine::NextFrame();
    }
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        if (renderers[i]) renderers[i]->material().SetColor(original[i]);
    }
}

Stage* Stage::GetStage(engine::Collider& collider) {
    return collider.gameObject().GetComponentInParent<Stage>();
}

Stage* StageCreator::GetStage() const {
    return gameObject().GetComponentInChildren<Stage>();
}

void StageCreator::GenerateOrRefresh() {
    const std::vector<Stage*> variants = gameObject().GetComponentsInChildren<Stage>(true);
    if (variants.empty()) return;
    const int k = engine::Random::Range(0, static_cast<int>(variants.size()));
    for (int i = 0; i < static_cast<int>(variants.size()); ++i)
        variants[static_cast<std::size_t>(i)]->gameObject().SetActive(i == k);
    variants[static_cast<std::size_t>(k)]->transform().SetLocalPosition(engine::Vec3(0.f));
}
