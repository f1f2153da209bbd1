#pragma once
// Fades and locks a whole panel: its alpha multiplies into every widget below it, and it can
// stop the panel's buttons from taking the pointer.
#include <algorithm>
#include <cmath>

#include "engine/core/component.h"

namespace engine::ui {

/// Put on a panel's root; read by every widget below it.
class CanvasGroup final : public Component {
  public:
    /// Whether buttons below take clicks.
    bool interactable = true;
    /// Whether widgets below catch the pointer at all (false lets it through to what lies beneath).
    bool blocksRaycasts = true;

    /// Never in the per-frame lists.
    bool WantsUpdates() const override { return false; }

    /// Alpha multiplied into every widget below, 0..1.
    float alpha() const { return alpha_; }
    /// Sets the alpha, clamped to 0..1 (a NaN counts as 0).
    void SetAlpha(float alpha) { alpha_ = std::isnan(alpha) ? 0.f : std::clamp(alpha, 0.f, 1.f); }

  private:
    float alpha_ = 1.f;
};

}  // namespace engine::ui
