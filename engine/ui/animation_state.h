#pragma once
// What an Animator plays: named states made of tracks that move one property of the widget from
// one value to another over a time window with an easing curve. States are built in code (or
// from scene data) from these small descriptions.
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine::ui {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InBack, OutBack };

/// The eased fraction for `t` in 0..1 (clamped).
float Evaluate(Ease ease, float t);

enum class TrackProperty {
    Scale,           ///< The Transform's local x/y scale (value.x, value.y).
    Alpha,           ///< The CanvasGroup's alpha on the object, else its graphics' animated alpha (value.x).
    PositionOffset,  ///< The RectTransform's animated offset, canvas units.
};

struct AnimationTrack {
    TrackProperty property = TrackProperty::Scale;
    Vec2 from{1.f, 1.f};
    Vec2 to{1.f, 1.f};
    float start = 0.f;     ///< Seconds into the state.
    float duration = 0.f;  ///< Seconds; 0 jumps to `to` at `start`.
    Ease ease = Ease::Linear;
    /// The object whose property moves: a path of child names below the animator's object
    /// ("Card", "Card/Title"); empty for the animator's own object.
    std::string target;

    /// This track moving the child at `path` instead.
    AnimationTrack On(std::string path) const {
        AnimationTrack t = *this;
        t.target = std::move(path);
        return t;
    }

    /// A uniform scale track.
    static AnimationTrack Scale(float from, float to, float duration, Ease ease = Ease::OutQuad,
                                float start = 0.f);
    /// An alpha track.
    static AnimationTrack Alpha(float from, float to, float duration, Ease ease = Ease::Linear,
                                float start = 0.f);
    /// A position-offset track, canvas units.
    static AnimationTrack Offset(Vec2 from, Vec2 to, float duration, Ease ease = Ease::OutQuad,
                                 float start = 0.f);
};

struct AnimationState {
    std::string name;
    /// Seconds; 0 or less takes the end of the last track.
    float length = 0.f;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
};

}  // namespace engine::ui
