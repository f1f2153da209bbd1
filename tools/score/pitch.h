#pragma once
// Note names and chord symbols as a score writes them.
#include <optional>
#include <string_view>
#include <vector>

namespace sound {

/// A chord: its root and bass as pitch classes (0 = C) and its tones as intervals over the root.
struct Chord {
    int root = 0;
    int bass = 0;  ///< The root unless the symbol names another ("A/C#").
    std::vector<int> intervals;

    /// The chord's tones from `low` (a MIDI note) upwards: each tone once, within the octave
    /// starting at `low`, lowest first.
    std::vector<int> Voicing(int low) const;
    /// The bass note within the octave starting at `low`.
    int BassFrom(int low) const;
};

/// The MIDI number of a note name such as "C4" (60), "F#5", "Bb3"; none if malformed.
std::optional<int> ParseNote(std::string_view text);

/// The pitch class of a note letter with an optional sharp or flat ("C#", "Bb"); none if malformed.
std::optional<int> ParsePitchClass(std::string_view text);

/// The chord of a symbol such as "D", "Bm7", "Gmaj7", "Asus4", "A/C#", "Em9"; none if malformed.
std::optional<Chord> ParseChord(std::string_view text);

}  // namespace sound
