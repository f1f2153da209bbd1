#pragma once
// One voice's line through one section: bars of tokens turned into notes.
#include <string>
#include <string_view>
#include <vector>

#include "tools/score/pitch.h"
#include "tools/score/score.h"

namespace sound {

/// A chord sounding from `start` for `length` seconds (from the section's start).
struct ChordSlot {
    double start = 0;
    double length = 0;
    Chord chord;
};

class BarLine {
  public:
    /// A line of `voice` through a section of `bars` bars of `barSeconds` each.
    BarLine(const ScoreVoice& voice, int bars, double barSeconds);

    /// Holds every chord of `chords` for its length; a tone the next chord keeps rings on.
    bool HoldChords(const std::vector<ChordSlot>& chords);

    /// Plays `bars` (repeated through the section) of note names, drum hits, or, with `chords`,
    /// chord tones. False with error() on a malformed token.
    bool Play(const std::vector<std::vector<std::string_view>>& bars, const std::vector<ChordSlot>& chords);

    /// The notes, in seconds from the section's start.
    const std::vector<PlacedNote>& notes() const { return notes_; }
    /// What was wrong with the last token refused.
    const std::string& error() const { return error_; }

  private:
    bool Token(std::string_view token, double start, double length, const std::vector<ChordSlot>& chords);
    bool Pitches(std::string_view token, double start, const std::vector<ChordSlot>& chords,
                 std::vector<int>& out);
    bool Fail(std::string why);

    const ScoreVoice& voice_;
    int bars_;
    double barSeconds_;
    std::vector<PlacedNote> notes_;
    std::vector<std::size_t> sounding_;  // indices in notes_ of the notes a `-` would hold
    std::string error_;
};

}  // namespace sound
