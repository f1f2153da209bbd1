#pragma once
// Reads the baker's score notation. A score is plain text, one statement per line; a word starting with `#`
// begins a comment to the end of the line. A header sets the tempo and mix, then sections follow:
//
//   tempo 100                  beats per minute
//   meter 4                    beats per bar
//   echo 0.75 0.35             beats between echoes, and each echo's level against the one before
//   room 0.8 0.3               size and damping of the reverb
//   voice lead bell gain -9 reverb 0.3 echo 0.2 low A3 velocity 0.8
//                              a voice: name, instrument (see VoiceKindNamed), then its settings
//   section verse 8            a section and its length in bars
//   chords D | A/C# | Bm G A   the section's chords, bars between bars; several in a bar share it
//   pad chords                 the voice holds each chord (tones the next chord keeps ring on)
//   lead | A4 - D5 - | F#5 _ | the voice plays notes ("C4", "F#5", "Bb3", several joined by +)
//   arp | 1 2 3 2 | 1 3 |      or the chords sounding: 1, 2... their tones from the voice's low
//                              note upwards, * all of them, R the bass, F a fifth above it, O an
//                              octave above it
//   kick | x . o . |           a drum: x a hit, o a soft one, . nothing
//
// In a bar the tokens share its length evenly. `-` holds the note before (across bar lines too),
// `_` rests; a trailing `!` accents a note, `?` softens it. A line of fewer bars than its section
// repeats; a voice without a line in a section is silent there. A line starting with `|` goes on
// with the line above.
#include <optional>
#include <string>
#include <string_view>

#include "tools/score/score.h"

namespace sound {

/// Parses `text`; on failure returns nothing and sets `error` to "line N: what is wrong".
std::optional<Score> ParseScore(std::string_view text, std::string& error);

}  // namespace sound
