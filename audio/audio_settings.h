#pragma once
// The "AudioSettings" asset: maps each audio type to its persisted on/off switch (a named
// boolean value found by key) and forwards every change of a listed switch, once initialised
// in the run, through the class-wide EnableStateChanged event.
//   {"type": "AudioSettings", "audioTypeAndValues": [{"type": "Music", "value": "MUSIC"}, ...]}
// An entry's "type" is the audio type's name or its integer.
#include <map>
#include <memory>
#include <vector>

#include "audio/audio_type.h"
#include "engine/assets/settings_asset.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "objectessentials/value_field.h"

namespace engine {
class AssetReader;
}

namespace quillo::audio {

/// One audio type and the switch that turns it on or off.
struct AudioTypeAndValue {
    int type = AudioType::SoundEffect;
    objectessentials::scriptable::ValueField<bool> value;
};

class AudioSettings : public engine::SettingsAsset {
  public:
    using engine::SettingsAsset::SettingsAsset;

    /// Builds the settings from the asset JSON (each audio type at most once).
    static std::unique_ptr<AudioSettings> FromAsset(const engine::AssetReader& reader);
    /// The "AudioSettings" asset (the same loaded object on every call), or none when it fails.
    static AudioSettings* Default();

    /// Whether the switch of `type` is on; false with a warning for a type without an entry.
    static bool IsEnable(int type);
    /// Sets the switch of `type`; a warning and no change for a type without an entry.
    static void SetEnable(int type, bool enable);
    /// Sets the switch of `type` to the opposite of its current value.
    static void ToggleEnable(int type);

    /// Raised with (audio type, value just set) each time a listed switch is set, once the
    /// settings have been initialised in this run; also when the value did not change.
    static engine::Event<AudioSettings, int, bool> EnableStateChanged;

    /// Resolves the switches and starts forwarding their changes; once per run.
    void InitIfNeeded();
    bool Initialized() const { return initialized_; }
    const std::vector<AudioTypeAndValue>& audioTypeAndValues() const { return _audioTypeAndValues; }

  private:
    /// A resolved switch with the life token of the asset behind it.
    struct Switch {
        objectessentials::IValue<bool>* value = nullptr;
        engine::Ref<engine::Object> asset;
        objectessentials::IValue<bool>* get() const { return asset ? value : nullptr; }
    };

    static void OnAudioStateChanged(int type, bool enable);
    /// The switch of `type` after initialising, or none with the not-found warning.
    static objectessentials::IValue<bool>* Find(int type);

    std::vector<AudioTypeAndValue> _audioTypeAndValues;
    std::map<int, Switch> _typeVsValues;
    bool initialized_ = false;
};

}  // namespace quillo::audio
