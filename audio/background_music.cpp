/*
 * Keeps a looping source in step with the music switch and lets one player per id live on across
 * scene loads. Awake applies both rules once; while the component is enabled, a switch change then
 * leads to UpdatePlayOrStop and a scene load to UpdateInstance. Players find each other through
 * the static map from id to carrier.
 */
#include "audio/background_music.h"

#include <algorithm>

#include "audio/audio_settings.h"
#include "audio/audio_type.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/lifetime.h"
#include "engine/core/log.h"

namespace quillo::audio {

std::unordered_map<std::string, engine::Ref<BackgroundMusic>> BackgroundMusic::_idVsMusics;

bool BackgroundMusic::IsMusicEnable() const {
    return AudioSettings::IsEnable(AudioType::Music);
}

BackgroundMusic* BackgroundMusic::CarrierOf(const std::string& id) {
    const auto it = _idVsMusics.find(id);
    return it == _idVsMusics.end() ? nullptr : it->second.get();
}

void BackgroundMusic::Awake() {
    _audio = GetComponent<engine::AudioSource>();
    if (!_audio) {
        engine::Log::Error("BackgroundMusic needs an AudioSource on the same object", this);
        return;
    }
    _audio->SetLoop(true);
    UpdatePlayOrStop();
    UpdateInstance();
}

void BackgroundMusic::OnEnable() {
    subscriptions_ += engine::Engine::Get().scenes().sceneLoaded.Subscribe(
        [this](const engine::Scene&) { UpdateInstance(); });
    subscriptions_ += AudioSettings::EnableStateChanged.Subscribe(
        [this](int type, bool enable) { AudioManagerOnMusicStateChanged(type, enable); });
}

void BackgroundMusic::OnDisable() {
    subscriptions_.Clear();
}

// The value passed is ignored because UpdatePlayOrStop asks the settings again.
void BackgroundMusic::AudioManagerOnMusicStateChanged(int type, bool /*enable*/) {
    if (type == AudioType::Music) UpdatePlayOrStop();
}

void BackgroundMusic::UpdatePlayOrStop() {
    // The subscriptions are made even when Awake found no source, so a switch change can still
    // arrive here.
    if (!_audio) return;
    const bool playing = _audio->isPlaying();
    const bool enabled = IsMusicEnable();
    // Acts only on a difference: the event is also raised when a switch is set to the value it
    // had, and that must not restart the track.
    if (playing && !enabled) {
        _audio->Stop();
    } else if (!playing && enabled) {
        _audio->Play();
    }
}

void BackgroundMusic::UpdateInstance() {
    if (!_keepOnSceneLoad) return;
    // Comes before the lookup so that the carrier itself is also dropped on entering a scene
    // outside its list.
    if (RemoveIfNotAllowedInScene()) return;
    const auto it = _idVsMusics.find(_id);
    if (it != _idVsMusics.end() && it->second) {
        // The carrier gets here too on later scene loads, and must not destroy itself.
        if (it->second.get() != this) engine::Destroy(gameObject());
        return;
    }
    _idVsMusics[_id] = engine::Ref<BackgroundMusic>(this);
    engine::DontDestroyOnLoad(gameObject());
}

bool BackgroundMusic::RemoveIfNotAllowedInScene() {
    if (HasAllowedScene()) return false;
    _idVsMusics.erase(_id);
    engine::Destroy(gameObject());
    return true;
}

bool BackgroundMusic::HasAllowedScene() const {
    const int loaded = engine::Engine::Get().scenes().activeScene().buildIndex;
    // With {0, 1} listed, loading scene 2 removes the player; an empty list allows no scene.
    return std::find(_allowedScenes.begin(), _allowedScenes.end(), loaded) != _allowedScenes.end();
}

}  // namespace quillo::audio
