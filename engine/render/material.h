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

class Material : public Object {
  public:
    Material(std::string name, Color color) : Object(std::move(name)), color_(color) {}

    /// A new material of `color` without a texture.
    static std::shared_ptr<Material> Create(std::string name, Color color);

    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    const std::shared_ptr<Sprite>& texture() const { return texture_; }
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
