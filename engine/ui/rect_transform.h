#pragma once
// Layout of one widget inside its parent's rectangle, as in most retained UI toolkits:
// anchors (fractions of the parent's rectangle), a pivot (fraction of the own rectangle), the
// anchored position (pivot's offset from the anchor point) and the size delta (size beyond the
// anchors' span). The Transform's local x/y scale scales the rectangle about its pivot, children
// included. Units are canvas units, y up.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/ui_draw_item.h"

namespace engine::ui {

using engine::Rect;
class Canvas;

class RectTransform final : public Component {
  public:
    bool WantsUpdates() const override { return false; }

    Vec2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vec2 v) { anchorMin_ = v; }
    Vec2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vec2 v) { anchorMax_ = v; }
    /// Sets both anchors.
    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    Vec2 pivot() const { return pivot_; }
    void SetPivot(Vec2 v) { pivot_ = v; }
    Vec2 anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vec2 v) { anchoredPosition_ = v; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vec2 v) { sizeDelta_ = v; }
    /// Stretches the rectangle over the whole parent (anchors 0..1, no size delta, centred).
    void StretchToParent();

    /// Extra offset written by an Animator on top of the anchored position, canvas units.
    Vec2 animatedOffset() const { return animatedOffset_; }
    void SetAnimatedOffset(Vec2 v) { animatedOffset_ = v; }

    /// The rectangle relative to the pivot, unscaled.
    Rect rect() const;
    /// The rectangle on the canvas (canvas units, origin bottom-left, y up), scales applied.
    Rect worldRect() const;
    /// Whether a canvas point lies inside worldRect().
    bool Contains(Vec2 canvasPoint) const { return worldRect().Contains(canvasPoint); }

    /// The nearest ancestor's RectTransform, or nullptr at the root of the layout.
    RectTransform* parentRectTransform() const;
    /// The canvas this widget belongs to, or nullptr.
    Canvas* canvas() const;

  private:
    struct Placement {
        Vec2 pivotPosition;  ///< Pivot on the canvas.
        Vec2 scale;          ///< Accumulated scale.
        Vec2 size;           ///< Unscaled size.
    };
    Placement Place() const;

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{0.f, 0.f};
    Vec2 sizeDelta_{100.f, 100.f};
    Vec2 animatedOffset_{0.f, 0.f};
};

/// The RectTransform of `go`, added when missing.
RectTransform& EnsureRectTransform(GameObject& go);

}  // namespace engine::ui
