#pragma once
// A shown advert: a full-screen test creative on a canvas above every interface of the game (the
// network, the advert type, "Test advert", whether it is personalised). The game is paused while
// it covers it, as a phone app is under an advert: the advert is a reason of the application's
// pause (engine/core/application_pause.h), so game time stops and the sound pauses.
//
// An interstitial offers its close button after kCloseDelaySeconds. A rewarded advert counts down
// kRewardSeconds and grants the reward when the count ends; its close button is there from the
// start, and closing it early grants nothing. Times run on the unscaled clock (game time is
// stopped); headless runs close the advert themselves kAutoCloseSeconds after it has run its
// course, which leaves a synthetic pointer time to press the close button first.
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "simulated/adnetworks/ad_types.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace adnetworks {

/// What the overlay tells the network that showed it (main thread).
struct OverlayCallbacks {
    std::function<void()> rewardEarned;
    std::function<void()> closed;
};

class AdvertOverlay : public engine::Component {
  public:
    static constexpr float kCloseDelaySeconds = 2.f;
    static constexpr float kRewardSeconds = 5.f;
    static constexpr float kAutoCloseSeconds = 1.f;
    /// Above every canvas of the game, the fade included.
    static constexpr int kSortingOrder = 30000;
    /// Names of the overlay's objects, for whoever has to find them (tests, the autopilot).
    static constexpr const char* kObjectName = "AdvertOverlay";
    static constexpr const char* kCloseButtonName = "AdvertCloseButton";

    AdvertOverlay(Creative creative, OverlayCallbacks callbacks, bool autoClose);

    /// Builds the overlay on a new object that survives scene loads, and pauses the game.
    static AdvertOverlay& Open(const Creative& creative, OverlayCallbacks callbacks, bool autoClose);

    const Creative& creative() const { return creative_; }
    /// Seconds on screen, unscaled.
    double elapsed() const;
    /// Whether the close button is offered.
    bool closeAvailable() const;
    bool rewardGranted() const { return rewardGranted_; }
    bool closed() const { return closed_; }
    engine::ui::Button* closeButton() const { return closeButton_.get(); }

    /// What the close button does: resumes the game, tells the network, removes the overlay.
    void Close();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void Build();
    void Pause();
    void Resume();
    void UpdateCourse();

    Creative creative_;
    OverlayCallbacks callbacks_;
    bool autoClose_;
    double openedAt_ = 0.0;
    bool paused_ = false;
    bool rewardGranted_ = false;
    bool closed_ = false;
    engine::Ref<engine::ui::Button> closeButton_;
    engine::Ref<engine::ui::Text> countdown_;
};

}  // namespace adnetworks
