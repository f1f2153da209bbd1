/*
 * Tests for NaN before clamping, because std::clamp gives no usable result for it.
 */
#include "engine/ui/canvas_group.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void CanvasGroup::SetAlpha(float alpha) {
    alpha_ = std::isnan(alpha) ? 0.f : std::clamp(alpha, 0.f, 1.f);
}

}  // namespace engine::ui
