#pragma once
// The root of an interface: widgets on rect transforms below it are laid out in canvas units on a
// reference resolution (a portrait phone, 1080×1920) that is scaled to the window. Canvas units
// have their origin at the bottom-left corner and y pointing up; window pixels have y down.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/ui_draw_item.h"

namespace engine::ui {

/// Lays out and draws the widgets below it; listed for the pointer pass and drawing while enabled.
class Canvas final : public Component {
  public:
    /// Canvases are drawn in ascending order (later ones on top) and hit-tested the other way.
    int sortingOrder = 0;

    /// The layout resolution, canvas units (1080 × 1920 unless set).
    Vec2 referenceResolution() const { return referenceResolution_; }
    /// Sets the layout resolution, canvas units; non-positive sizes are refused with a warning.
    void SetReferenceResolution(Vec2 size);
    /// How the reference resolution meets the window: Match blends the window's width and height
    /// ratios (matchWidthOrHeight); Expand takes the smaller one, so the canvas holds the whole
    /// reference rectangle at every shape of window (a portrait layout stays whole in landscape).
    enum class ScaleMode { Match, Expand };
    ScaleMode scaleMode() const { return scaleMode_; }
    void SetScaleMode(ScaleMode mode) { scaleMode_ = mode; }
    /// 0 scales to the window width, 1 to its height, in between blends the two (logarithmically).
    float matchWidthOrHeight() const { return match_; }
    /// Sets the blend, clamped to 0..1.
    void SetMatchWidthOrHeight(float match);

    /// Window pixels per canvas unit for a window of that size.
    float ScaleFactor(int windowWidth, int windowHeight) const;
    /// The canvas size in canvas units for a window of that size.
    Vec2 SizeFor(int windowWidth, int windowHeight) const;
    /// The canvas size in canvas units for the current window (Screen).
    Vec2 size() const;
    /// The part of the canvas inside the screen's safe area, canvas units (origin bottom-left):
    /// where widgets lay out. The whole canvas when the screen has no insets.
    Rect safeRect() const;
    /// A point in window pixels (y down) as canvas units (y up), for the current window.
    Vec2 WindowToCanvas(Vec2 windowPoint) const;
    /// A canvas point (canvas units, y up) in window pixels (y down), for the current window.
    Vec2 CanvasToWindow(Vec2 canvasPoint) const;

    /// Keeps a valid reference resolution.
    void Awake() override;
    /// Listed for drawing and the pointer pass.
    void OnEnable() override;
    /// Unlisted (its widgets are neither drawn nor hit).
    void OnDisable() override;
    /// Runs the frame's pointer pass over every canvas (once per frame, whichever canvas is first).
    void Update() override;

  private:
    Vec2 referenceResolution_{1080.f, 1920.f};
    float match_ = 0.5f;
    ScaleMode scaleMode_ = ScaleMode::Match;
};

}  // namespace engine::ui
