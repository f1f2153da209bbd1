#pragma once
// Whether a long clip repeats itself within its length: its spectrum in octave bands, frame by
// frame, is compared with itself shifted. A clip made of a shorter loop played several times
// matches itself (to a fraction of a dB) at that loop's length; music that goes on changing does
// not at any shift.
#include <span>

namespace sound {

/// The shift at which a clip comes closest to repeating.
struct Repeat {
    double shiftSeconds = 0;
    double differenceDb = 0;  ///< Mean |difference| of the band levels at that shift.
};

/// Compares `samples` at `rate` Hz (played as a loop) with itself shifted by every 10 ms step from
/// `minShiftSeconds` to its length minus that; returns the closest shift (zero figures if none).
Repeat ClosestRepeat(std::span<const float> samples, int rate, double minShiftSeconds);

}  // namespace sound
