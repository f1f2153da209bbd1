#pragma once
// How a surface looks: a colour (alpha below 1 makes it see-through) and an optional texture
// multiplied with it. Materials are shared by pointer: recolouring a material recolours every
// renderer that draws with it (see Renderer for the own-copy rule).
#include <memory>
#include <string>

#include "engine/core/color.h"
#include "engine/core/object.h"

namespace engine {

class Sprite;

/// A colour and an optional texture, shared by the renderers that draw with it.
class Material : public Object {
  public:
    /// Untextured material of `color`; prefer Create, which hands out the shared pointer.
    Material(std::string name, Color color) : Object(std::move(name)), color_(color) {}

    /// A new material of `color` without a texture.
    static std::shared_ptr<Material> Create(std::string name, Color color);

    /// Colour multiplied with the texture (alpha below 1: blended).
    Color color() const { return color_; }
    /// Recolours every renderer drawing with this material.
    void SetColor(Color color) { color_ = color; }
    /// Texture multiplied with the colour; none draws the colour alone.
    const std::shared_ptr<Sprite>& texture() const { return texture_; }
    /// Sets or (with null) removes the texture.
    void SetTexture(std::shared_ptr<Sprite> texture) { texture_ = std::move(texture); }
    /// Whether drawing needs blending (colour alpha below 1).
    bool transparent() const { return color_.a < 0.999f; }

    /// An independent copy named "<name> (Instance)".
    std::shared_ptr<Material> Clone() const;

  private:
    Color color_;
    std::shared_ptr<Sprite> texture_;
};

}  // namespace engine
