/*
 * Passes a paint mark's picture and colour to the sprite renderer on its object, doing nothing
 * without one, and starts animators at random phases.
 */
#include "game/gameplay/spatter_tile.h"

#include "engine/core/random.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/animator.h"

engine::SpriteRenderer* SpatterTile::Renderer() const {
    return gameObject().GetComponent<engine::SpriteRenderer>();
}

void SpatterTile::SetImage(std::shared_ptr<engine::Sprite> sprite) {
    if (auto* r = Renderer()) r->SetSprite(std::move(sprite));
}

engine::Color SpatterTile::Color() const {
    auto* r = Renderer();
    return r ? r->color() : engine::Color::White();
}

void SpatterTile::SetColor(const engine::Color& color) {
    if (auto* r = Renderer()) r->SetColor(color);
}

void RandomAnimStarter::Awake() {
    auto* animator = gameObject().GetComponent<engine::ui::Animator>();
    if (!animator) return;
    const int state = animator->GetCurrentAnimatorStateInfo(0).shortNameHash;
    // The last argument is a fraction of the cycle: 0.25 starts a quarter through, so copies
    // created together do not move in step.
    animator->Play(state, 0, engine::Random::Range(0.f, 1.f));
}
