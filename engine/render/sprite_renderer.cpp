/*
 * Enters the component in the render registry's sprite list while enabled; slot_ serves both
 * calls.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/render/render_registry.h"

namespace engine {

void SpriteRenderer::OnEnable() {
    RenderRegistry::Get().spriteRenderers.Add(this, slot_);
}

void SpriteRenderer::OnDisable() {
    RenderRegistry::Get().spriteRenderers.Remove(slot_);
}

}  // namespace engine
