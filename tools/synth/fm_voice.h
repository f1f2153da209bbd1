#pragma once
// Two-operator FM: a sine carrier whose phase a sine modulator pushes, the push (the index) fading
// from bright to mellow, plus a short partial on top for the strike.
#include "tools/synth/voice.h"

namespace sound {

/// What sets an FM voice apart.
struct FmShape {
    double ratio = 1;           ///< Modulator frequency over the carrier's.
    double indexStrike = 2;     ///< Index at the onset (at full velocity).
    double indexRest = 0.2;     ///< Index the strike fades to.
    double indexFade = 0.25;    ///< Time constant of that fade, s.
    double ring = 1.2;          ///< Amplitude time constant at 220 Hz, s (higher notes ring shorter).
    double strikeHarmonic = 4;  ///< Harmonic of the strike partial.
    double strikeLevel = 0.15;  ///< Its level against the carrier.
    double strikeFade = 0.05;   ///< Its time constant, s.
    double release = 0.25;      ///< s

    /// A soft electric piano.
    static FmShape ElectricPiano() { return {}; }
    /// A bright, bell-like mallet.
    static FmShape Bell() { return {3, 1.1, 0.12, 0.15, 1.1, 2, 0.3, 0.4, 0.35}; }
};

/// One FM note.
Signal RenderFm(const FmShape& shape, const Note& note, int rate);

}  // namespace sound
