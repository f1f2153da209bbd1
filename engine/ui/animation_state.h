#pragma once
// What an Animator plays: named states made of tracks that move one property of the widget from
// one value to another over a time window with an easing curve. States are built in code (or
// from scene data) from these small descriptions.
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine::ui {

/// Easing curves: Quad and Cubic powers, Back overshooting slightly past the end (OutBack) or
/// before the start (InBack).
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InBack, OutBack };

/// The eased fraction for `t` in 0..1 (clamped).
float Evaluate(Ease ease, float t);

/// The widget property a track moves.
enum class TrackProperty {
    Scale,           ///< The Transform's local x/y scale (value.x, value.y).
    Alpha,           ///< The CanvasGroup's alpha on the object, else its graphics' animated alpha (value.x).
    PositionOffset,  ///< The RectTransform's animated offset, canvas units.
};

/// One property's move over a time window.
struct AnimationTrack {
    /// What moves.
    TrackProperty property = TrackProperty::Scale;
    /// Value at the window's start (alpha uses x; scale uses x and y).
    Vec2 from{1.f, 1.f};
    /// Value at the window's end.
    Vec2 to{1.f, 1.f};
    float start = 0.f;     ///< Seconds into the state.
    float duration = 0.f;  ///< Seconds; 0 jumps to `to` at `start`.
    /// How the fraction of the window maps to the fraction of the move.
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

/// A named set of tracks played together.
struct AnimationState {
    /// What Animator::Play is given (and its StringToHash).
    std::string name;
    /// Seconds; 0 or less takes the end of the last track.
    float length = 0.f;
    /// Whether it starts again after `length`.
    bool loop = false;
    /// The tracks, each over its own window.
    std::vector<AnimationTrack> tracks;
};

}  // namespace engine::ui
