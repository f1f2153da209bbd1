#pragma once
// Signed distances from a point to the shapes the icon is drawn from: negative inside, positive
// outside, in the units of the point. A shape seen at a slant (a ring seen from above) is measured
// in its own unslanted plane; the painter turns any such distance into pixels by its gradient.
#include "engine/core/math.h"

namespace icons::distance {

using engine::Vec2;

/// A disc of `radius` around `centre`.
float Circle(Vec2 p, Vec2 centre, float radius);

/// An axis-aligned box of half extents `half` around `centre`, its corners rounded by `radius`.
float RoundedBox(Vec2 p, Vec2 centre, Vec2 half, float radius);

/// The hull of a disc of `r0` at `a` and a disc of `r1` at `b`: a stroke that tapers.
float TaperedCapsule(Vec2 p, Vec2 a, float r0, Vec2 b, float r1);

/// An annulus from `inner` to `outer` around the origin, with the wedge of angles within
/// `halfWidth` of `gapAngle` (radians; 0 along +x, pi/2 along +y) cut out of it. halfWidth 0 cuts
/// nothing.
float RingWithGap(Vec2 p, float inner, float outer, float gapAngle, float halfWidth);

/// The wedge of angles within `halfWidth` of `angle` around the origin (at most pi/2 either side).
float Wedge(Vec2 p, float angle, float halfWidth);

/// The angle of `p` less `angle`, brought into -pi .. pi.
float AngleFrom(Vec2 p, float angle);

}  // namespace icons::distance
