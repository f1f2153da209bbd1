#pragma once
// The advertising consent question of the first start: Yes, No and, when the settings offer it,
// a button that opens the privacy policy. Yes or No stores the answer with the ads manager, which
// then starts the networks, and hides the panel; Privacy opens the policy's address and leaves
// the panel up with nothing stored. The buttons are bound to OnClickYes, OnClickNo and
// OnClickPrivacy in scene data.
#include <string>

#include "adsmanager/ads_utilities.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace quillo::ads {
class AdsManager;
class IAdsManager;
}  // namespace quillo::ads

namespace quillo::ads::sample {

class ConsentPanel : public ShowHidable {
  public:
    /// Raised when the panel starts showing (the question is put).
    static inline engine::Event<ConsentPanel> ConsentShown;
    /// Raised with the answer once a press of Yes (true) or No (false) has stored it.
    static inline engine::Event<ConsentPanel, bool> ConsentAnswered;

    // Set in scene data.
    /// The privacy-policy button; its object is active exactly when the settings offer the policy.
    engine::Ref<engine::ui::Button> _policyBtn;
    /// The answer buttons (what a player or the autopilot presses).
    engine::Ref<engine::ui::Button> _yesBtn;
    engine::Ref<engine::ui::Button> _noBtn;
    /// Where the panel says that the policy did not open (may be absent).
    engine::Ref<engine::ui::Text> _policyNoteTxt;

    /// The ads manager the buttons use: the registered instance, looked up on first use. Throws
    /// InvalidOperationError while none is registered.
    IAdsManager& AdsManager();

    /// Stores Yes, starts the networks and hides the panel.
    void OnClickYes();
    /// Stores No, starts the networks (which then serve non-personalised adverts) and hides the panel.
    void OnClickNo();
    /// Opens the privacy policy's address with the platform's opener; stores nothing, stays up.
    /// When the opener says it did not open, the panel's note tells the player where the policy is.
    void OnClickPrivacy();
    /// The note shown when the policy at `url` did not open.
    static std::string PolicyNotOpenedText(const std::string& url);

    /// Puts the question: shows the panel (the privacy button set up first) and raises ConsentShown.
    void Show(bool animate, Callback completed = nullptr) override;

  protected:
    void Awake() override;

  private:
    void Answer(bool active);
    /// Shows or hides the privacy button by the settings, once (as soon as the button is known).
    void SetUpPolicyButton();

    engine::Ref<quillo::ads::AdsManager> _adsManager;
    bool policyButtonSetUp_ = false;
    bool answered_ = false;
};

}  // namespace quillo::ads::sample
