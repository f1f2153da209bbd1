#pragma once
// Renderers draw their object with a material. The shared material is a pointer that any number
// of renderers hold: recolouring it recolours all of them. material() gives this renderer its own
// copy the first time it is called (copy-on-write): from then on the renderer draws with the copy,
// sharedMaterial() returns the copy, and changes to the material it was copied from no longer
// affect it. Assigning a shared material again drops the copy.
#include <cstddef>
#include <memory>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

/// Base of the renderers that draw with a material (MeshRenderer, SpriteRenderer).
class Renderer : public Component {
  public:
    /// The material drawn with (the own copy once material() has made one); may be empty.
    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    /// Draws with `material`, shared with whoever else holds it; drops any own copy.
    void SetSharedMaterial(std::shared_ptr<Material> material);
    /// This renderer's own material, copied from the shared one on first use (a white material
    /// when there is none).
    Material& material();
    /// Whether material() has made an own copy that is still in use.
    bool hasOwnMaterial() const { return ownMaterial_; }
    /// Never in the per-frame lists: the frame builder reads renderers from the render registry.
    bool WantsUpdates() const override { return false; }

  private:
    std::shared_ptr<Material> material_;
    bool ownMaterial_ = false;
};

/// Draws a mesh with the object's world placement. Renderers with the same mesh and texture are
/// drawn together in one instanced draw call whatever their colours.
class MeshRenderer : public Renderer {
  public:
    /// The mesh drawn; may be empty (nothing is drawn).
    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    /// Sets the mesh drawn (shared with whoever else holds it).
    void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

    /// Lists the renderer for drawing.
    void OnEnable() override;
    /// Unlists the renderer.
    void OnDisable() override;

  private:
    std::shared_ptr<Mesh> mesh_;
    std::ptrdiff_t slot_ = -1;
};

}  // namespace engine
