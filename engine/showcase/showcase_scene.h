#pragma once
// "showcase": a small scene that puts every kind of drawing on screen at once: a rod with ring
// stages in three shared materials, a bouncing ball with a trail and a particle burst on each
// bounce, a paint mark, a gradient background, and an interface with a title, a score, a level
// progress slider, a radially filled ring and a button. Used by the rendering test (which looks
// for the palette's colours where the scene puts them) and by `--scene showcase`.
#include "engine/core/color.h"

namespace engine {

class Engine;

/// The showcase's colours, for tests that look for them on screen.
struct ShowcasePalette {
    static constexpr Color kSkyTop{0.50f, 0.78f, 0.99f, 1.f};
    static constexpr Color kSkyBottom{0.99f, 0.80f, 0.88f, 1.f};
    static constexpr Color kPlatform{1.00f, 0.80f, 0.20f, 1.f};
    static constexpr Color kEnemy{0.94f, 0.20f, 0.32f, 1.f};
    static constexpr Color kRod{0.96f, 0.96f, 1.00f, 1.f};
    static constexpr Color kBall{0.22f, 0.52f, 1.00f, 1.f};
    static constexpr Color kButton{1.00f, 0.42f, 0.55f, 1.f};
    static constexpr Color kProgressFill{0.20f, 0.82f, 0.66f, 1.f};
    static constexpr Color kProgressBack{1.f, 1.f, 1.f, 0.55f};
    static constexpr Color kRing{0.47f, 0.36f, 0.98f, 1.f};
    static constexpr Color kText{1.f, 1.f, 1.f, 1.f};
    static constexpr float kProgress = 0.6f;  ///< Slider value.
    static constexpr float kRingFill = 0.7f;  ///< Radial fill amount.
};

/// Registers the "showcase" scene builder.
void RegisterShowcaseScene(Engine& engine);

}  // namespace engine
