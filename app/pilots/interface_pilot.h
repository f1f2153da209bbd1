#pragma once
// Answers the interface by itself through the synthetic pointer, as a player's finger would: it
// taps the buttons at their places on screen, so the clicks go through the same pointer pass as a
// person's. Made in the first scene when the autoplay is on (or the command line gives the
// consent answer) and kept across scene loads. Each panel it answers has one small method, run in
// turn every frame; a case that finds nothing to do returns at once.
#include <cstdint>

#include "engine/core/component.h"

namespace engine::ui {
class Button;
}

class InterfacePilot : public engine::Component {
  public:
    struct Settings {
        /// Presses Yes on the consent question when true, No when false.
        bool consentYes = true;
    };
    /// Frames a tap is given to land before the same button is tapped again.
    static constexpr std::uint64_t kRetryFrames = 30;

    explicit InterfacePilot(Settings settings) : settings_(settings) {}

    void Awake() override;
    void Update() override;

  private:
    /// The consent question, once it is fully shown: Yes or No as the settings say.
    void AnswerConsent();
    /// Taps `button` unless a tap went out less than kRetryFrames ago; true when one was queued.
    bool Press(const engine::ui::Button& button);

    Settings settings_;
    std::uint64_t nextTapFrame_ = 0;
};
