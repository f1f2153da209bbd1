/*
 * Picks the synthesis routine for a voice and turns score names into voices. RenderNote passes the
 * note on and returns the chosen renderer's samples, keeping nothing between calls. A new voice
 * needs a name in the table, whose size is written out, a case in RenderNote and, if it is a drum,
 * a place in IsDrum.
 */
#include "tools/synth/voice.h"

#include <array>
#include <utility>

#include "tools/synth/bass_voice.h"
#include "tools/synth/drum_voice.h"
#include "tools/synth/fm_voice.h"
#include "tools/synth/pad_voice.h"
#include "tools/synth/pluck_voice.h"

namespace sound {

namespace {
constexpr std::array<std::pair<std::string_view, VoiceKind>, 9> kNames{{
    {"epiano", VoiceKind::ElectricPiano},
    {"bell", VoiceKind::Bell},
    {"pluck", VoiceKind::Pluck},
    {"pad", VoiceKind::Pad},
    {"bass", VoiceKind::Bass},
    {"kick", VoiceKind::Kick},
    {"snap", VoiceKind::Snap},
    {"hat", VoiceKind::Hat},
    {"shaker", VoiceKind::Shaker},
}};
}  // namespace

Signal RenderNote(VoiceKind kind, const Note& note, int rate) {
    switch (kind) {
        case VoiceKind::ElectricPiano:
        case VoiceKind::Bell:
            return RenderFm(kind == VoiceKind::Bell ? FmShape::Bell() : FmShape::ElectricPiano(), note, rate);
        case VoiceKind::Pluck:
            return RenderPluck(note, rate);
        case VoiceKind::Pad:
            return RenderPad(note, rate);
        case VoiceKind::Bass:
            return RenderBass(note, rate);
        case VoiceKind::Kick:
        case VoiceKind::Snap:
        case VoiceKind::Hat:
        case VoiceKind::Shaker:
            return RenderDrum(kind, note, rate);
    }
    // Reached only by a value outside the enumerators, which renders as no samples.
    return {};
}

bool VoiceKindNamed(std::string_view name, VoiceKind& kind) {
    for (const auto& [n, k] : kNames) {
        if (n == name) {
            // Written only on a match, so the caller's value survives an unknown name.
            kind = k;
            return true;
        }
    }
    return false;
}

bool IsDrum(VoiceKind kind) {
    return kind == VoiceKind::Kick || kind == VoiceKind::Snap || kind == VoiceKind::Hat ||
           kind == VoiceKind::Shaker;
}

}  // namespace sound
