/*
 * Mixes a score into one mono loop buffer. Every note is rendered once and added at its voice's
 * gain to a dry mix and, where the voice asks for it, to separate echo and room inputs. Those
 * inputs then pass through one shared effect each, and the results join the dry mix.
 */
#include "tools/score/music_renderer.h"

#include "tools/meter/loudness_meter.h"
#include "tools/synth/feedback_delay.h"
#include "tools/synth/loop_processing.h"
#include "tools/synth/reverb.h"

namespace sound {

Signal RenderLoop(const Score& score, int rate, std::optional<std::size_t> solo) {
    const std::size_t length = SampleCount(score.seconds(), rate);
    Signal dry(length, 0.f), toRoom(length, 0.f), toEcho(length, 0.f);
    for (std::size_t v = 0; v < score.voices.size(); ++v) {
        if (solo && *solo != v) continue;
        const ScoreVoice& voice = score.voices[v];
        const double gain = FromDecibels(voice.gainDb);
        for (const PlacedNote& placed : score.notes[v]) {
            const Signal note = RenderNote(voice.kind, placed.note, rate);
            // A start that rounds to the loop's end becomes sample 0.
            const std::size_t at = SampleCount(placed.start, rate) % length;
            MixInto(dry, note, at, gain, true);
            if (voice.reverb > 0) MixInto(toRoom, note, at, gain * voice.reverb, true);
            if (voice.echo > 0) MixInto(toEcho, note, at, gain * voice.echo, true);
        }
    }
    // Echo has to run before the room, because its output is part of the room's input. At tempo
    // 100, 0.75 beats make 0.45 s.
    FeedbackDelay echo(rate, score.echoBeats * 60.0 / score.tempo, score.echoFeedback);
    const Signal echoes = ProcessLoop(toEcho, [&](double x) { return echo.Step(x); });
    MixInto(dry, echoes, 0, 1.0, false);
    MixInto(toRoom, echoes, 0, 0.5, false);  // the echoes sit in the same room
    Reverb room(rate, score.roomSize, score.roomDamping);
    const Signal wet = ProcessLoop(toRoom, [&](double x) { return room.Step(x); });
    MixInto(dry, wet, 0, 1.0, false);
    return dry;
}

}  // namespace sound
