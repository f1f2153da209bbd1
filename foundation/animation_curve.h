#pragma once
// A curve of float values over time, given by keys with tangents, evaluated as cubic Hermite
// segments between neighbouring keys and held flat before the first and after the last key.
#include <vector>

namespace quillo::foundation {

struct Keyframe {
    float time = 0.f;
    float value = 0.f;
    float inTangent = 0.f;   ///< Slope arriving at the key, value units per second.
    float outTangent = 0.f;  ///< Slope leaving the key, value units per second.
};

class AnimationCurve {
  public:
    AnimationCurve() = default;
    /// A curve through `keys` (sorted by time here; their order does not matter).
    explicit AnimationCurve(std::vector<Keyframe> keys);
    /// A straight line from (`timeStart`, `valueStart`) to (`timeEnd`, `valueEnd`).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);

    /// The keys in increasing time.
    const std::vector<Keyframe>& keys() const { return keys_; }
    /// The curve's value at `time`; 0 for a curve without keys.
    float Evaluate(float time) const;

  private:
    std::vector<Keyframe> keys_;
};

}  // namespace quillo::foundation
