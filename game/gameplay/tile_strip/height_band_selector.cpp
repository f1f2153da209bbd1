/*
 * Folds a height into a triangle wave and scales it to a template index.
 */
#include "game/gameplay/tile_strip/height_band_selector.h"

#include <algorithm>
#include <cmath>

int HeightBandSelector::IndexFor(float y, float period, int count) {
    if (count <= 0) return -1;
    if (!std::isfinite(y) || !std::isfinite(period) || !(period > 0.f)) return 0;
    const float cycles = y / period;
    // Rounding down keeps the phase positive below zero: -0.25 cycles gives 0.75.
    const float phase = cycles - std::floor(cycles);       // 0 to 1 over one period
    const float wave = 1.f - std::abs(2.f * phase - 1.f);  // 0, up to 1 at half, back to 0
    const int index = static_cast<int>(wave * static_cast<float>(count));
    // With 4 templates and period 20, y = 5 gives index 2; y = 10 gives 4, clamped to 3.
    return std::clamp(index, 0, count - 1);
}

engine::Prefab<ICycleTile> HeightBandSelector::GetSelectedPrefab(float y) {
    const int index = IndexFor(y, _period, static_cast<int>(_prefabs.size()));
    if (index < 0) return {};
    return _prefabs[static_cast<std::size_t>(index)];
}
