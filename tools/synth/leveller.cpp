#include "tools/synth/leveller.h"

#include <algorithm>

#include "tools/meter/loudness_meter.h"
#include "tools/meter/peak_meter.h"
#include "tools/synth/limiter.h"

namespace sound {

LevelResult Level(Signal& signal, int rate, const LevelTarget& target) {
    LevelResult result;
    const double ceiling = FromDecibels(target.ceilingDb);
    // A limiter lowers the loudness a little, so loudness and peaks are settled in a few rounds.
    for (int round = 0; round < 4; ++round) {
        const double lufs = MeasureLoudness(signal, rate).integrated;
        if (lufs <= -199) return result;  // silence: nothing to level
        double gain = FromDecibels(target.lufs - lufs);
        double peak = TruePeak(signal) * gain;
        if (peak > ceiling && !target.limit) {
            gain *= ceiling / peak * 0.999;
            peak = ceiling * 0.999;
            result.peakBound = true;
        }
        Scale(signal, gain);
        result.gainDb += ToDecibels(gain);
        if (!target.limit || peak <= ceiling) break;
        // Sample peaks held a little under the ceiling leave room for the peaks between samples.
        Limit(signal, ceiling * 0.94, rate, target.loop);
        result.reductionDb = std::max(result.reductionDb, ToDecibels(peak / (ceiling * 0.94)));
        result.limited = true;
    }
    result.lufs = MeasureLoudness(signal, rate).integrated;
    result.truePeakDb = ToDecibels(TruePeak(signal));
    return result;
}

}  // namespace sound
