/*
 * While the component is enabled, one subscription to the class-wide click event plays the clip at
 * the pressed button's position.
 */
#include "audio/button_click_sound.h"

#include "audio/audio_settings.h"
#include "audio/audio_type.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"

namespace quillo::audio {

void ButtonClickSound::OnEnable() {
    subscriptions_ += engine::ui::Button::Clicked.Subscribe([this](engine::ui::Button& button) {
        // Read on every click, so a changed switch takes effect without subscribing again.
        if (!_clip || !AudioSettings::IsEnable(AudioType::SoundEffect)) return;
        engine::AudioSource::PlayClipAtPoint(_clip, button.transform().position(), _volume);
    });
}

void ButtonClickSound::OnDisable() {
    // The handler captures this, so it must not outlive the enabled state.
    subscriptions_.Clear();
}

}  // namespace quillo::audio
