#pragma once
// Base of every visible widget: a colour, whether it catches the pointer, and the draw items it
// adds to the interface overlay. The colour a widget is drawn with is its own colour times the
// tint of a button that targets it, with its alpha times every enclosing alpha group's alpha
// and the animator's alpha.
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/render/ui_draw_item.h"

namespace engine::ui {

/// Drawn by its canvas while enabled and active; subclasses say what they draw.
class Graphic : public Component {
  public:
    /// Whether the widget catches the pointer (and so can block what lies beneath it).
    bool raycastTarget = true;

    /// Never in the per-frame lists (its canvas draws it).
    bool WantsUpdates() const override { return false; }

    /// The widget's own colour, alpha included.
    Color color() const { return color_; }
    /// Sets the widget's own colour.
    void SetColor(Color color) { color_ = color; }

    /// Colour multiplied in by a button that uses this widget as its target graphic.
    Color tint() const { return tint_; }
    /// Sets the tint (the target button does this).
    void SetTint(Color tint) { tint_ = tint; }
    /// Alpha factor written by an Animator's alpha track (1 when not animated).
    float animatedAlpha() const { return animatedAlpha_; }
    /// Sets the animated alpha (the Animator does this).
    void SetAnimatedAlpha(float alpha) { animatedAlpha_ = alpha; }

    /// Adds this widget's items; `base` carries the pixel rectangle, final colour and order.
    virtual void AppendDrawItems(const UiDrawItem& base, float pixelsPerUnit,
                                 std::vector<UiDrawItem>& out) const;

  private:
    Color color_ = Color::White();
    Color tint_ = Color::White();
    float animatedAlpha_ = 1.f;
};

}  // namespace engine::ui
