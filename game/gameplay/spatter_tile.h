#pragma once
// The paint mark the ball leaves on every surface it touches.
#include <memory>

#include "engine/core/color.h"
#include "engine/core/component.h"

namespace engine {
class Sprite;
class SpriteRenderer;
}  // namespace engine

class SpatterTile final : public engine::Component {
  public:
    void SetImage(std::shared_ptr<engine::Sprite> sprite);
    engine::Color Color() const;
    void SetColor(const engine::Color& color);

  private:
    engine::SpriteRenderer* Renderer() const;
};

/// Restarts the animator's current state at a random point of its cycle when created.
class RandomAnimStarter : public engine::Component {
  public:
    void Awake() override;
};

/// A marker with no data and no behaviour.
class SimpleRigidbody : public engine::Component {};
