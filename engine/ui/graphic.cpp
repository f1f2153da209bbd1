/*
 * Gives a widget that does not override it one draw item: the caller's base, unchanged.
 */
#include "engine/ui/graphic.h"

namespace engine::ui {

void Graphic::AppendDrawItems(const UiDrawItem& base, float /*pixelsPerUnit*/,
                              std::vector<UiDrawItem>& out) const {
    out.push_back(base);
}

}  // namespace engine::ui
