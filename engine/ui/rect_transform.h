#pragma once
// Layout of one widget inside its parent's rectangle, as in most retained UI toolkits:
// anchors (fractions of the parent's rectangle), a pivot (fraction of the own rectangle), the
// anchored position (pivot's offset from the anchor point) and the size delta (size beyond the
// anchors' span). The Transform's local x/y scale scales the rectangle about its pivot, children
// included. Units are canvas units, y up.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/ui_draw_item.h"

namespace engine::ui {

/// The interface's rectangles are the renderer's.
using engine::Rect;
class Canvas;

/// Put on every widget (EnsureRectTransform); its parent's RectTransform is its frame.
class RectTransform final : public Component {
  public:
    /// Never in the per-frame lists.
    bool WantsUpdates() const override { return false; }

    /// Lower-left anchor, fractions of the parent's rectangle (0.5, 0.5 unless set).
    Vec2 anchorMin() const { return anchorMin_; }
    /// Sets the lower-left anchor, fractions of the parent's rectangle.
    void SetAnchorMin(Vec2 v) { anchorMin_ = v; }
    /// Upper-right anchor, fractions of the parent's rectangle (0.5, 0.5 unless set).
    Vec2 anchorMax() const { return anchorMax_; }
    /// Sets the upper-right anchor, fractions of the parent's rectangle.
    void SetAnchorMax(Vec2 v) { anchorMax_ = v; }
    /// Sets both anchors.
    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    /// Pivot, fractions of the own rectangle (0.5, 0.5: its middle).
    Vec2 pivot() const { return pivot_; }
    /// Sets the pivot, fractions of the own rectangle.
    void SetPivot(Vec2 v) { pivot_ = v; }
    /// Pivot's offset from the anchor point, canvas units.
    Vec2 anchoredPosition() const { return anchoredPosition_; }
    /// Sets the pivot's offset from the anchor point, canvas units.
    void SetAnchoredPosition(Vec2 v) { anchoredPosition_ = v; }
    /// Size beyond the anchors' span, canvas units (with equal anchors: the size).
    Vec2 sizeDelta() const { return sizeDelta_; }
    /// Sets the size beyond the anchors' span, canvas units.
    void SetSizeDelta(Vec2 v) { sizeDelta_ = v; }
    /// Stretches the rectangle over the whole parent (anchors 0..1, no size delta, centred).
    void StretchToParent();

    /// Extra offset written by an Animator on top of the anchored position, canvas units.
    Vec2 animatedOffset() const { return animatedOffset_; }
    /// Sets the animated offset, canvas units (the Animator does this).
    void SetAnimatedOffset(Vec2 v) { animatedOffset_ = v; }

    /// The rectangle relative to the pivot, unscaled.
    Rect rect() const;
    /// The rectangle on the canvas (canvas units, origin bottom-left, y up), scales applied.
    Rect worldRect() const;
    /// Whether a canvas point lies inside worldRect().
    bool Contains(Vec2 canvasPoint) const { return worldRect().Contains(canvasPoint); }

    /// A full-screen cover (a backdrop, the fade) stretched over its parent reaches past the
    /// screen's safe area to the window's edges, where everything else keeps inside it. Takes
    /// effect while every rectangle between it and the canvas stretches over its parent unscaled.
    void SetBleedsToScreenEdges(bool bleeds) { bleeds_ = bleeds; }
    bool bleedsToScreenEdges() const { return bleeds_; }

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
    /// True when this rectangle and each one up to the canvas fill their parent, unmoved and unscaled.
    bool StretchesUnscaledToCanvas() const;

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{0.f, 0.f};
    Vec2 sizeDelta_{100.f, 100.f};
    Vec2 animatedOffset_{0.f, 0.f};
    bool bleeds_ = false;
};

/// The RectTransform of `go`, added when missing.
RectTransform& EnsureRectTransform(GameObject& go);

/// The RectTransforms of `parent`'s children whose own active flag is on, in sibling order: the
/// cells a layout places.
std::vector<RectTransform*> LayoutCells(const Transform& parent);

}  // namespace engine::ui
