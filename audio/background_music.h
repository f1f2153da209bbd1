#pragma once
// Looping music that plays only while the music switch is on. With `_keepOnSceneLoad` one player
// per `_id` is carried across scene loads while a loaded scene is in `_allowedScenes`; a second
// player with the same id in a later scene removes itself so the music goes on uninterrupted.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace engine {
class AudioSource;
struct Scene;
}  // namespace engine

namespace quillo::audio {

class BackgroundMusic : public engine::Component {
  public:
    static constexpr const char* KEEP_SCENE_LOAD_PROPERTY = "_keepOnSceneLoad";
    static constexpr const char* ALLOWED_SCENES_PROPERTY = "_allowedScenes";

    // Scene-set settings.
    bool _keepOnSceneLoad = false;
    std::vector<int> _allowedScenes;  ///< Scene build indices (registration order).
    std::string _id;

    /// Whether music is switched on.
    bool IsMusicEnable() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    /// The player currently carrying `id` across scene loads, or none.
    static BackgroundMusic* CarrierOf(const std::string& id);

  private:
    void AudioManagerOnMusicStateChanged(int type, bool enable);
    void UpdatePlayOrStop();
    void UpdateInstance();
    bool RemoveIfNotAllowedInScene();
    bool HasAllowedScene() const;

    engine::Ref<engine::AudioSource> _audio;
    engine::SubscriptionSet subscriptions_;

    // Process-wide; an entry whose player has been destroyed counts as absent.
    static std::unordered_map<std::string, engine::Ref<BackgroundMusic>> _idVsMusics;
};

}  // namespace quillo::audio
