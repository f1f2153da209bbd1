/*
 * Converts note names and chord symbols to numbers. ReadPitchClass reads the leading letter and
 * accidental for all three parsers, which then judge whatever text is left. A parsed Chord stays
 * free of octaves until Voicing or BassFrom places it above a given low note.
 */
#include "tools/score/pitch.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace sound {

namespace {

constexpr std::array<int, 7> kLetters{9, 11, 0, 2, 4, 5, 7};  // A B C D E F G

// Chord qualities by suffix, as intervals over the root.
struct Quality {
    std::string_view suffix;
    std::array<int, 5> intervals;
    // Says how many intervals are real; the unused places in the array are zeros and would
    // otherwise read as extra roots.
    std::size_t count;
};
constexpr std::array<Quality, 12> kQualities{{
    {"", {0, 4, 7}, 3},
    {"m", {0, 3, 7}, 3},
    {"7", {0, 4, 7, 10}, 4},
    {"maj7", {0, 4, 7, 11}, 4},
    {"m7", {0, 3, 7, 10}, 4},
    {"6", {0, 4, 7, 9}, 4},
    {"m6", {0, 3, 7, 9}, 4},
    {"sus2", {0, 2, 7}, 3},
    {"sus4", {0, 5, 7}, 3},
    {"add9", {0, 4, 7, 14}, 4},
    {"maj9", {0, 4, 7, 11, 14}, 5},
    {"m9", {0, 3, 7, 10, 14}, 5},
}};

// Reads a pitch class at the front of `text`; returns the characters used (0 if none).
std::size_t ReadPitchClass(std::string_view text, int& pc) {
    if (text.empty() || text[0] < 'A' || text[0] > 'G') return 0;
    pc = kLetters[static_cast<std::size_t>(text[0] - 'A')];
    if (text.size() > 1 && (text[1] == '#' || text[1] == 'b')) {
        // A flat adds 11 instead of subtracting 1, so the value never goes negative: Cb is (0 +
        // 11) % 12 = 11, and B# wraps to 0.
        pc = (pc + (text[1] == '#' ? 1 : 11)) % 12;
        return 2;
    }
    return 1;
}

// C++ keeps the sign of the dividend in `%`, so the second step lifts negative results into 0..11:
// -58 gives -10, then 2.
int Mod12(int n) {
    return ((n % 12) + 12) % 12;
}

}  // namespace

std::vector<int> Chord::Voicing(int low) const {
    std::vector<int> notes;
    for (const int interval : intervals) {
        // Folds each tone into the octave from `low`. For D at low 60 the root is 60 + Mod12(2 -
        // 60) = 62; a ninth (14) lands beside the root, hence the sort below.
        const int note = low + Mod12(root + interval - low);
        bool seen = false;
        for (const int n : notes)
            seen |= n == note;
        if (!seen) notes.push_back(note);
    }
    std::sort(notes.begin(), notes.end());
    return notes;
}

int Chord::BassFrom(int low) const {
    return low + Mod12(bass - low);
}

std::optional<int> ParsePitchClass(std::string_view text) {
    int pc = 0;
    if (ReadPitchClass(text, pc) != text.size() || text.empty()) return std::nullopt;
    return pc;
}

std::optional<int> ParseNote(std::string_view text) {
    int pc = 0;
    const std::size_t used = ReadPitchClass(text, pc);
    // The octave is required, which leaves bare letters free for other uses.
    if (used == 0 || used == text.size()) return std::nullopt;
    int octave = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data() + used, end, octave);
    if (ec != std::errc() || ptr != end || octave < -1 || octave > 9) return std::nullopt;
    return 12 * (octave + 1) + pc;
}

std::optional<Chord> ParseChord(std::string_view text) {
    Chord chord;
    const std::size_t used = ReadPitchClass(text, chord.root);
    if (used == 0) return std::nullopt;
    std::string_view quality = text.substr(used);
    chord.bass = chord.root;
    // The bass is cut off first, because the remaining suffix must match a table entry exactly.
    // "A/C#" leaves an empty suffix, a major triad on 9 with bass 1.
    if (const auto slash = quality.find('/'); slash != std::string_view::npos) {
        const auto bass = ParsePitchClass(quality.substr(slash + 1));
        if (!bass) return std::nullopt;
        chord.bass = *bass;
        quality = quality.substr(0, slash);
    }
    for (const Quality& q : kQualities) {
        if (q.suffix == quality) {
            chord.intervals.assign(q.intervals.begin(),
                                   q.intervals.begin() + static_cast<std::ptrdiff_t>(q.count));
            return chord;
        }
    }
    return std::nullopt;
}

}  // namespace sound
