#pragma once
// The gesture of the first-start hint, played on its plate: a finger drags sideways over a little
// tower, and the tower turns under it as the real one will. Pictures drawn once from distance
// functions (no image files); the tower's turn is one of kTowerFrames pictures, each painted the
// first time it is shown (never in a headless run). Runs on the unscaled clock, like the
// interface's other motion.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Sprite;
}
namespace engine::ui {
class Image;
class RectTransform;
}  // namespace engine::ui

class DragHintGesture final : public engine::Component {
  public:
    /// Pictures of the little tower through one whole turn.
    static constexpr int kTowerFrames = 32;
    /// Seconds of one drag to the right and back.
    static constexpr float kPeriod = 2.4f;
    /// How far the finger goes either way, canvas units.
    static constexpr float kSwing = 64.f;
    /// Turns of the little tower per canvas unit of drag (a full swing turns it about a third).
    static constexpr float kTurnsPerUnit = 1.f / 384.f;

    // Set in scene data.
    engine::Ref<engine::ui::Image> _tower;
    engine::Ref<engine::ui::RectTransform> _finger;

    /// The little tower turned by `turns` (0 to 1), `size` pixels square.
    static std::shared_ptr<engine::Sprite> DrawTower(float turns, int size);
    /// A white hand pointing up, with a dark outline, `width` × `height` pixels.
    static std::shared_ptr<engine::Sprite> DrawFinger(int width, int height);

    /// The finger's offset from the middle and the tower's turn `seconds` into the gesture.
    static float FingerOffset(float seconds);
    static int TowerFrame(float seconds);

    void Awake() override;
    void OnEnable() override;
    void Update() override;

  private:
    void Show();
    std::vector<std::shared_ptr<engine::Sprite>> frames_;
    float time_ = 0.f;
    int shownFrame_ = -1;
};
