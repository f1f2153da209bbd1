/*
 * Gives renderers copy-on-write materials and lists enabled mesh renderers in the process-wide
 * registry the frame builder draws from.
 */
#include "engine/render/renderer.h"

#include "engine/render/render_registry.h"

namespace engine {

RenderRegistry& RenderRegistry::Get() {
    static RenderRegistry registry;
    return registry;
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    material_ = std::move(material);
    ownMaterial_ = false;
}

Material& Renderer::material() {
    if (!ownMaterial_) {
        // Other holders keep the shared material; only this renderer moves to the clone, and later
        // calls return that same clone.
        material_ = material_ ? material_->Clone() : Material::Create("Default (Instance)", Color::White());
        ownMaterial_ = true;
    }
    return *material_;
}

void MeshRenderer::OnEnable() {
    RenderRegistry::Get().meshRenderers.Add(this, slot_);
}

void MeshRenderer::OnDisable() {
    RenderRegistry::Get().meshRenderers.Remove(slot_);
}

}  // namespace engine
