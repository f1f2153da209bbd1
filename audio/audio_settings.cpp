/*
 * Answers whether an audio type is on, and changes it, through shared boolean values found by key.
 * The static calls go through Find, which loads the asset, resolves its switches on first use and
 * looks the type up. Setting a switch comes back through its binder to OnAudioStateChanged and
 * goes out as EnableStateChanged, which BackgroundMusic listens to.
 */
#include "audio/audio_settings.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_reader.h"
#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "objectessentials/register_asset_types.h"

namespace quillo::audio {

engine::Event<AudioSettings, int, bool> AudioSettings::EnableStateChanged;

namespace {

int ReadAudioType(const engine::AssetReader& entry) {
    if (!entry.Has("type")) entry.Fail("type", "missing audio type");
    if (entry.json().at("type").is_string()) {
        const std::string name = entry.Get<std::string>("type");
        if (name == "SoundEffect") return AudioType::SoundEffect;
        if (name == "Music") return AudioType::Music;
        entry.Fail("type", "unknown audio type '" + name + "' (SoundEffect or Music)");
    }
    // An integer is taken as it stands, with no check against the enum.
    return entry.Get<int>("type");
}

}  // namespace

std::unique_ptr<AudioSettings> AudioSettings::FromAsset(const engine::AssetReader& reader) {
    auto settings = std::make_unique<AudioSettings>();
    for (const auto& entry : reader.Array("audioTypeAndValues")) {
        AudioTypeAndValue item;
        item.type = ReadAudioType(entry);
        item.value.key = entry.Get<std::string>("value");
        // Compares the resolved integers, so an entry for "Music" and one for 1 count as the same
        // type.
        for (const auto& existing : settings->_audioTypeAndValues) {
            if (existing.type == item.type) {
                entry.Fail("type", "audio type " + std::to_string(item.type) + " is listed twice");
            }
        }
        settings->_audioTypeAndValues.push_back(std::move(item));
    }
    return settings;
}

// The static's initialiser runs both registrations before the first load, and later calls skip
// them.
AudioSettings* AudioSettings::Default() {
    // Asked on every sound played: the types are registered with the process-wide loader once.
    static const bool registered = (objectessentials::RegisterAssetTypes(),
                                    engine::Assets::RegisterType<AudioSettings>("AudioSettings"), true);
    (void)registered;
    return engine::Resources::Load<AudioSettings>("AudioSettings");
}

// Works in two passes: the first fills the map, the second binds a handler to each switch that was
// found.
void AudioSettings::InitIfNeeded() {
    if (initialized_) return;
    _typeVsValues.clear();
    for (const auto& entry : _audioTypeAndValues) {
        // A key the registry lacks has been warned about there; that type then reads as unknown.
        objectessentials::IValue<bool>* value = entry.value.Item();
        if (!value) continue;
        // The reference tells get() when the object behind the raw pointer is gone. A value that
        // is no engine::Object leaves it empty and so reads as not found.
        _typeVsValues[entry.type] =
            Switch{value, engine::Ref<engine::Object>(dynamic_cast<engine::Object*>(value))};
    }
    for (const auto& entry : _audioTypeAndValues) {
        const auto it = _typeVsValues.find(entry.type);
        if (it == _typeVsValues.end()) continue;
        auto& binder = it->second.value->Binder();
        binder.UnBind(this);
        // Copied because the handler outlives this loop and must not refer to its entry.
        const int type = entry.type;
        binder.Bind([type](bool enable) { OnAudioStateChanged(type, enable); }, this);
    }
    initialized_ = true;
}

void AudioSettings::OnAudioStateChanged(int type, bool enable) {
    if (EnableStateChanged.HasListeners()) EnableStateChanged.Raise(type, enable);
}

objectessentials::IValue<bool>* AudioSettings::Find(int type) {
    AudioSettings* settings = Default();
    objectessentials::IValue<bool>* value = nullptr;
    if (settings) {
        settings->InitIfNeeded();
        const auto it = settings->_typeVsValues.find(type);
        if (it != settings->_typeVsValues.end()) value = it->second.get();
    }
    // Reached when the asset did not load, when the type has no resolved entry, and when the
    // switch's object has since been destroyed.
    if (!value) engine::Log::Warning("Audio Type:" + std::to_string(type) + " Not Found", settings);
    return value;
}

bool AudioSettings::IsEnable(int type) {
    auto* value = Find(type);
    // An unknown type reads as off, so its sounds stay silent.
    return value && value->Get();
}

void AudioSettings::SetEnable(int type, bool enable) {
    if (auto* value = Find(type)) value->Set(enable);
}

void AudioSettings::ToggleEnable(int type) {
    // A single lookup serves both the read and the write, so an unknown type warns once.
    if (auto* value = Find(type)) value->Set(!value->Get());
}

}  // namespace quillo::audio
