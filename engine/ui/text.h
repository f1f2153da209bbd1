#pragma once
// A text label: UTF-8 text in the DejaVu font, regular or bold (drawn by the renderer through
// SDL2_ttf), a size in canvas units, an alignment inside the rectangle and a colour. Long lines
// wrap at the width.
#include <string>

#include "engine/ui/graphic.h"

namespace engine::ui {

class Text final : public Graphic {
  public:
    using Alignment = TextAlignment;

    /// Glyph height, canvas units.
    int fontSize = 48;
    /// The bold face (titles and numbers).
    bool bold = false;
    Alignment alignment = Alignment::MiddleCenter;

    Text() { raycastTarget = false; }

    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }

    void AppendDrawItems(const UiDrawItem& base, float pixelsPerUnit,
                         std::vector<UiDrawItem>& out) const override;

  private:
    std::string text_;
};

}  // namespace engine::ui
