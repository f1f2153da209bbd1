#pragma once
// The instruments a score or a sound effect plays. Each renders one note from its onset into its
// own buffer; the caller mixes it in at the note's place.
#include <cstdint>
#include <string_view>

#include "tools/synth/signal.h"

namespace sound {

enum class VoiceKind {
    ElectricPiano,  ///< two-operator FM: a soft tine over a round body
    Bell,           ///< FM with a harmonic modulator: a bright mallet for melodies
    Pluck,          ///< plucked string (Karplus-Strong)
    Pad,            ///< three detuned saws under a low-pass, slow to swell
    Bass,           ///< sine with a little second and third harmonic, gently saturated
    Kick,           ///< sine swept down from 160 Hz
    Snap,           ///< a band of noise with a short knock: a soft rim or clap
    Hat,            ///< high-passed noise, closed
    Shaker,         ///< band-passed noise with a soft attack
};

/// One note as a voice plays it.
struct Note {
    double pitch = 69;       ///< MIDI note number (drums ignore it).
    double length = 0.25;    ///< Seconds from the onset to the release.
    double velocity = 0.8;   ///< 0..1: loudness and, for most voices, brightness.
    std::uint32_t seed = 1;  ///< Varies the noise of plucks and drums from note to note.
};

/// The samples of `note` on `kind` at `rate` Hz, from the onset to the end of its release.
Signal RenderNote(VoiceKind kind, const Note& note, int rate);

/// The voice called `name` in scores ("epiano", "bell", "pluck", "pad", "bass", "kick", "snap",
/// "hat", "shaker"); false when there is none.
bool VoiceKindNamed(std::string_view name, VoiceKind& kind);

/// Whether `kind` is a drum (it plays hits, not pitches).
bool IsDrum(VoiceKind kind);

}  // namespace sound
