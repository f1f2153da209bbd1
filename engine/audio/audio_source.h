#pragma once
// A sound player on a game object: one clip, a volume, an optional loop. Playing and stopping go
// through the engine's AudioSystem; disabling or destroying the source stops its sound. Without
// an AudioSystem (a bare test engine) the source still tracks playing state by the clip length
// on the unscaled clock, but never pauses.
#include <memory>

#include "engine/audio/audio_system.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class AudioClip;

class AudioSource : public Component {
  public:
    /// Starts playing whenever the source becomes enabled (off by default).
    bool playOnAwake = false;

    bool WantsUpdates() const override { return false; }

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    /// Sets the clip; a playing sound goes on with the old clip until stopped.
    void SetClip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }
    bool loop() const { return loop_; }
    /// Sets looping; takes effect at the next Play.
    void SetLoop(bool loop) { loop_ = loop; }
    float volume() const { return volume_; }
    /// Sets the volume, clamped to 0..1; applies to the playing sound at once.
    void SetVolume(float volume);

    /// Plays the clip from the start (restarting it when already playing); nothing without a clip.
    void Play();
    /// Stops the sound.
    void Stop();
    /// Whether the clip is playing (a paused sound counts as playing).
    bool isPlaying() const;
    /// Seconds into the playing clip (a looping one wraps); 0 when nothing plays. The mixer
    /// backend does not report positions and reads 0 too.
    float time() const;

    /// Plays `clip` once at `volume` on the shared voice pool. There is no 3D panning: the game's
    /// camera stays with the ball, so `position` does not change how it sounds.
    static void PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, Vec3 position, float volume = 1.f);

    void OnEnable() override;
    void OnDisable() override;

  private:
    std::shared_ptr<AudioClip> clip_;
    std::shared_ptr<AudioClip> playingClip_;
    float volume_ = 1.f;
    bool loop_ = false;
    bool playingLoop_ = false;
    VoiceHandle voice_;
    // Fallback tracking when no AudioSystem exists: start on the unscaled clock, seconds.
    bool fallbackPlaying_ = false;
    double fallbackStart_ = 0.0;
};

}  // namespace engine
