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

class Graphic : public Component {
  public:
    /// Whether the widget catches the pointer (and so can block what lies beneath it).
    bool raycastTarget = true;

    bool WantsUpdates() const override { return false; }

    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }

    /// Colour multiplied in by a button that uses this widget as its target graphic.
    Color tint() const { return tint_; }
    void SetTint(Color tint) { tint_ = tint; }
    /// Alpha factor written by an Animator's alpha track (1 when not animated).
    float animatedAlpha() const { return animatedAlpha_; }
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
