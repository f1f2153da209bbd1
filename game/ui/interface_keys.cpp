#include "game/ui/interface_keys.h"

#include "audio/audio_settings.h"
#include "engine/core/application_pause.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/ui/button.h"
#include "game/ui/ui_manager.h"

void InterfaceKeys::ToggleMute() {
    using quillo::audio::AudioSettings;
    using quillo::audio::AudioType;
    const bool anyOn =
        AudioSettings::IsEnable(AudioType::Music) || AudioSettings::IsEnable(AudioType::SoundEffect);
    AudioSettings::SetEnable(AudioType::Music, !anyOn);
    AudioSettings::SetEnable(AudioType::SoundEffect, !anyOn);
}

void InterfaceKeys::Update() {
    // Looked up once for the frame's three keys (without an input service no key is ever down).
    const engine::InputSystem* input = engine::Input::system();
    if (!input) return;
    if (input->GetKeyDown(engine::Key::M)) ToggleMute();
    // An advert in front takes no keys: it is closed with its own button.
    if (engine::Engine::Get().pause().pausedFor(engine::PauseReason::Advert)) return;
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    if (input->GetKeyDown(engine::Key::Escape)) ui->OnEscape();
    if (input->GetKeyDown(engine::Key::Return)) {
        if (engine::ui::Button* button = ui->FocusedMainButton()) button->Click();
    }
}
