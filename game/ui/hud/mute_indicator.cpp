#include "game/ui/hud/mute_indicator.h"

#include <algorithm>
#include <cmath>

#include "audio/audio_settings.h"
#include "engine/core/color.h"
#include "engine/core/game_object.h"
#include "engine/render/sprite.h"

namespace {

float Coverage(float distance) {
    return std::clamp(0.5f - distance, 0.f, 1.f);
}

// Distance from (px, py) to the segment from (ax, ay) to (bx, by).
float Segment(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.f, 1.f);
    return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

}  // namespace

bool MuteIndicator::Muted() {
    using quillo::audio::AudioSettings;
    using quillo::audio::AudioType;
    return !AudioSettings::IsEnable(AudioType::Music) && !AudioSettings::IsEnable(AudioType::SoundEffect);
}

std::shared_ptr<engine::Sprite> MuteIndicator::DrawMutedSpeaker(int size) {
    const float s = static_cast<float>(size) / 96.f;  // drawn on a 96-pixel grid
    return engine::Sprite::Shaded("MutedSpeaker", size, size, [s](float x, float y) {
        x /= s;
        y /= s;
        // The speaker: a box and its cone widening to the right.
        const float box = std::max(std::abs(x - 24.f) - 8.f, std::abs(y - 48.f) - 12.f);
        const float t = std::clamp((x - 30.f) / 22.f, 0.f, 1.f);
        const float half = 12.f + t * 16.f;
        const float cone = std::max({30.f - x, x - 52.f, std::abs(y - 48.f) - half});
        const float speaker = std::min(box, cone);
        // The slash, from the lower left to the upper right, with a gap of ground around it.
        const float slash = Segment(x, y, 16.f, 80.f, 80.f, 16.f) - 4.5f;
        const float shape = std::min(std::max(speaker, -(slash - 5.f)), slash);
        return engine::Color(1.f, 1.f, 1.f, Coverage(shape * s));
    });
}

void MuteIndicator::OnEnable() {
    switched_ = quillo::audio::AudioSettings::EnableStateChanged.Subscribe([this](int, bool) { Refresh(); });
    Refresh();
}

void MuteIndicator::OnDisable() {
    switched_.Reset();
}

void MuteIndicator::Refresh() {
    if (engine::GameObject* mark = _mark.get()) mark->SetActive(Muted());
}
