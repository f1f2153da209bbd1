#pragma once
// Physics layers that gameplay tests by number.
namespace Layer {
inline constexpr int Platform = 8;
inline constexpr int Enemy = 9;
inline constexpr int EndPoint = 10;
/// The one layer the ball's ray ignores (the ball itself and decorations live here).
inline constexpr int IgnoredByBall = 11;
}  // namespace Layer
