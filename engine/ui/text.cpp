/*
 * Turns a label into one text item on top of the base item's placement and colour; an empty label
 * adds none.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void Text::AppendDrawItems(const UiDrawItem& base, float pixelsPerUnit, std::vector<UiDrawItem>& out) const {
    if (text_.empty()) return;
    UiDrawItem item = base;
    item.kind = UiDrawItem::Text;
    item.text = text_;
    // Size 48 at 0.5 pixels per unit gives 24; tiny scales still give 1.
    item.fontSizePx =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * pixelsPerUnit)));
    item.alignment = static_cast<int>(alignment);
    item.bold = bold;
    out.push_back(std::move(item));
}

}  // namespace engine::ui
