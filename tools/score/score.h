#pragma once
// A piece of music as the baker plays it: its voices with their mix, and every note in place.
#include <string>
#include <vector>

#include "tools/synth/voice.h"

namespace sound {

/// One instrument of the score and its place in the mix.
struct ScoreVoice {
    std::string name;
    VoiceKind kind = VoiceKind::Pad;
    double gainDb = 0;      ///< Level in the mix.
    double reverb = 0;      ///< Send to the room, 0..1.
    double echo = 0;        ///< Send to the echo, 0..1.
    int low = 60;           ///< Lowest note of its chord voicings (MIDI).
    double velocity = 0.8;  ///< Velocity of an unaccented note.
};

/// A note at its time, in seconds from the start of the piece.
struct PlacedNote {
    double start = 0;
    Note note;
};

/// A named stretch of the piece.
struct ScoreSection {
    std::string name;
    int firstBar = 0;
    int bars = 0;
};

struct Score {
    double tempo = 100;  ///< Beats per minute.
    int beatsPerBar = 4;
    double echoBeats = 0.75;  ///< Beats between echoes.
    double echoFeedback = 0.35;
    double roomSize = 0.8;
    double roomDamping = 0.3;
    std::vector<ScoreVoice> voices;
    std::vector<std::vector<PlacedNote>> notes;  ///< By voice, in the order of `voices`.
    std::vector<ScoreSection> sections;
    int bars = 0;

    /// Seconds per bar.
    double barSeconds() const { return 60.0 / tempo * beatsPerBar; }
    /// Seconds from the first bar to the end of the last: the loop's length.
    double seconds() const { return bars * barSeconds(); }
};

}  // namespace sound
