/*
 * Turns one voice's tokens for one section into timed notes, in seconds from the section's start.
 * Play gives the tokens of a bar equal shares of its length and passes them to Token, which holds,
 * rests, strikes a drum or asks Pitches what to sound; HoldChords needs no tokens and sustains the
 * chords themselves. Both paths append to notes_ and may lengthen notes already there, so they
 * track those by index, which stays valid when the vector grows. A false return ends the line with
 * the reason in error_.
 */
#include "tools/score/bar_line.h"

#include <algorithm>

namespace sound {

namespace {

// Keeps the last slot that has begun, so the slots must come in ascending start order; null if
// none has. The 1e-9 absorbs rounding when a token and a chord reach the same moment through
// different divisions of the bar.
const ChordSlot* ChordAt(const std::vector<ChordSlot>& chords, double time) {
    const ChordSlot* found = nullptr;
    for (const ChordSlot& slot : chords) {
        if (slot.start <= time + 1e-9) found = &slot;
    }
    return found;
}

}  // namespace

BarLine::BarLine(const ScoreVoice& voice, int bars, double barSeconds)
    : voice_(voice), bars_(bars), barSeconds_(barSeconds) {}

bool BarLine::Fail(std::string why) {
    error_ = std::move(why);
    return false;
}

bool BarLine::HoldChords(const std::vector<ChordSlot>& chords) {
    std::vector<std::size_t> previous;
    for (const ChordSlot& slot : chords) {
        std::vector<std::size_t> current;
        for (const int pitch : slot.chord.Voicing(voice_.low)) {
            // A pitch also held by the chord just before is lengthened instead of struck again.
            // From low 60, C gives 60 64 67 and Am gives 60 64 69: 60 and 64 ring on, 67 ends and
            // 69 starts.
            auto kept = std::find_if(previous.begin(), previous.end(),
                                     [&](std::size_t i) { return notes_[i].note.pitch == pitch; });
            if (kept != previous.end()) {
                notes_[*kept].note.length += slot.length;
                current.push_back(*kept);
                continue;
            }
            current.push_back(notes_.size());
            notes_.push_back(
                {slot.start,
                 {.pitch = static_cast<double>(pitch), .length = slot.length, .velocity = voice_.velocity}});
        }
        previous = std::move(current);
    }
    return true;
}

bool BarLine::Play(const std::vector<std::vector<std::string_view>>& bars,
                   const std::vector<ChordSlot>& chords) {
    for (int b = 0; b < bars_; ++b) {
        // The modulo repeats a short line through the section, so `bars` and each bar in it must
        // not be empty. With 2.4 s bars, the third of four tokens in the second bar starts at 2.4
        // + 2 * 0.6 = 3.6 s.
        const auto& tokens = bars[static_cast<std::size_t>(b) % bars.size()];
        const double length = barSeconds_ / static_cast<double>(tokens.size());
        for (std::size_t t = 0; t < tokens.size(); ++t) {
            if (!Token(tokens[t], b * barSeconds_ + static_cast<double>(t) * length, length, chords))
                return false;
        }
    }
    return true;
}

bool BarLine::Token(std::string_view token, double start, double length,
                    const std::vector<ChordSlot>& chords) {
    if (token == "-") {
        if (sounding_.empty()) return Fail("\"-\" holds no note");
        for (const std::size_t i : sounding_)
            notes_[i].note.length += length;
        return true;
    }
    // Cleared only after the hold check, since a hold needs the old indices. A rest or drum hit
    // leaves it empty, so a following `-` is refused.
    sounding_.clear();
    if (token == "_" || token == ".") return true;
    double velocity = voice_.velocity;
    if (token.size() > 1 && (token.back() == '!' || token.back() == '?')) {
        velocity = token.back() == '!' ? std::min(1.0, velocity * 1.25) : velocity * 0.6;
        token.remove_suffix(1);
    }
    if (IsDrum(voice_.kind)) {
        if (token != "x" && token != "o")
            return Fail("\"" + std::string(token) + "\" is not a drum hit (x, o or .)");
        if (token == "o") velocity *= 0.55;
        notes_.push_back({start, {.pitch = 60, .length = length, .velocity = velocity}});
        return true;
    }
    std::vector<int> pitches;
    if (!Pitches(token, start, chords, pitches)) return false;
    for (const int pitch : pitches) {
        sounding_.push_back(notes_.size());
        notes_.push_back(
            {start, {.pitch = static_cast<double>(pitch), .length = length, .velocity = velocity}});
    }
    return true;
}

bool BarLine::Pitches(std::string_view token, double start, const std::vector<ChordSlot>& chords,
                      std::vector<int>& out) {
    while (!token.empty()) {
        const std::size_t plus = token.find('+');
        const std::string_view part = token.substr(0, plus);
        token = plus == std::string_view::npos ? std::string_view() : token.substr(plus + 1);
        // Note names are tried first; a bare "F" has no octave, fails here and is then read as the
        // fifth.
        if (const auto note = ParseNote(part)) {
            out.push_back(*note);
            continue;
        }
        const ChordSlot* slot = ChordAt(chords, start);
        if (!slot)
            return Fail("\"" + std::string(part) +
                        "\" is not a note (chord tones need the section's chords first)");
        const std::vector<int> tones = slot->chord.Voicing(voice_.low);
        const int bass = slot->chord.BassFrom(voice_.low);
        if (part == "*") {
            out.insert(out.end(), tones.begin(), tones.end());
        } else if (part == "R" || part == "F" || part == "O") {
            out.push_back(bass + (part == "R" ? 0 : part == "F" ? 7 : 12));
        } else if (part.size() == 1 && part[0] >= '1' && part[0] <= '9') {
            // Numbers beyond the chord's tones climb by octaves: "5" on a triad gives k = 4, so
            // the second tone (4 % 3 = 1) plus 12.
            const auto k = static_cast<std::size_t>(part[0] - '1');
            out.push_back(tones[k % tones.size()] + 12 * static_cast<int>(k / tones.size()));
        } else {
            return Fail("\"" + std::string(part) + "\" is not a note or a chord tone (1-9, *, R, F, O)");
        }
    }
    return true;
}

}  // namespace sound
