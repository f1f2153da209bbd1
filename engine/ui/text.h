#pragma once
// A text label: UTF-8 text in the DejaVu font, regular or bold (drawn by the renderer through
// SDL2_ttf), a size in canvas units, an alignment inside the rectangle and a colour. Long lines
// wrap at the width.
#include <string>

#include "engine/ui/graphic.h"

namespace engine::ui {

/// Draws its text over its RectTransform; does not catch the pointer unless told.
class Text final : public Graphic {
  public:
    /// The nine anchors text can sit at in its rectangle.
    using Alignment = TextAlignment;

    /// Glyph height, canvas units.
    int fontSize = 48;
    /// The bold face (titles and numbers).
    bool bold = false;
    /// Where the text sits in the rectangle.
    Alignment alignment = Alignment::MiddleCenter;

    /// An empty label that lets the pointer through.
    Text() { raycastTarget = false; }

    /// The text, UTF-8.
    const std::string& text() const { return text_; }
    /// Replaces the text (\n breaks lines).
    void SetText(std::string text) { text_ = std::move(text); }

    /// One text item at the label's rectangle, its size in window pixels.
    void AppendDrawItems(const UiDrawItem& base, float pixelsPerUnit,
                         std::vector<UiDrawItem>& out) const override;

  private:
    std::string text_;
};

}  // namespace engine::ui
