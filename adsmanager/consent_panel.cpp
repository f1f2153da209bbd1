/*
 * Puts the consent question to the player and carries the answer to the ads manager. Both answer
 * buttons end in Answer, which stores the choice, starts the networks and hides the panel, and
 * which takes effect once per panel object. The privacy button just opens the policy and can be
 * pressed repeatedly.
 */
#include "adsmanager/consent_panel.h"

#include <utility>

#include "adsmanager/ads_manager.h"
#include "adsmanager/ads_settings.h"
#include "engine/core/errors.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace quillo::ads::sample {

IAdsManager& ConsentPanel::AdsManager() {
    if (!_adsManager) _adsManager = engine::Ref<quillo::ads::AdsManager>(quillo::ads::AdsManager::Instance());
    if (!_adsManager)
        throw engine::InvalidOperationError("The consent panel needs the AdsManager of the first scene.");
    return *_adsManager;
}

void ConsentPanel::OnClickYes() {
    Answer(true);
}

void ConsentPanel::OnClickNo() {
    Answer(false);
}

void ConsentPanel::Answer(bool active) {
    // A second press while the panel fades out would store the other answer after the networks
    // were started with the first one.
    if (answered_) return;
    // Looked up before answered_ is set: if no manager is registered this throws, and a later
    // press can still answer.
    IAdsManager& manager = AdsManager();
    // Must come before Init, which passes the stored answer to the networks as it starts them.
    manager.SetConsentActive(active);
    answered_ = true;
    ConsentAnswered.Raise(active);
    manager.Init();
    Hide(true);
}

void ConsentPanel::OnClickPrivacy() {
    const AdsSettings* settings = AdsSettings::Default();
    if (!settings) {
        engine::Log::Warning("No \"AdsSettings\": the privacy policy's address is not known.");
        return;
    }
    const std::string url = settings->ConsentSetting().privatePolicyUrl;
    // Clears the note left by an earlier attempt that failed.
    if (engine::ui::Text* note = _policyNoteTxt.get()) note->SetText("");
    // The handler may run after this method has returned, so it holds its own copy of the address
    // and checks through the Ref that the panel still exists.
    engine::CurrentPlatform().OpenURL(url, [self = engine::Ref<ConsentPanel>(this), url](bool opened) {
        if (opened || !self) return;
        engine::Log::Warning("The privacy policy " + url + " did not open.");
        if (engine::ui::Text* note = self->_policyNoteTxt.get()) note->SetText(PolicyNotOpenedText(url));
    });
}

std::string ConsentPanel::PolicyNotOpenedText(const std::string& url) {
    return "Couldn't open the privacy policy. You can read it at " + url;
}

void ConsentPanel::Show(bool animate, Callback completed) {
    SetUpPolicyButton();
    ShowHidable::Show(animate, std::move(completed));
    ConsentShown.Raise();
}

void ConsentPanel::Awake() {
    ShowHidable::Awake();
    SetUpPolicyButton();
}

void ConsentPanel::SetUpPolicyButton() {
    engine::ui::Button* button = _policyBtn.get();
    // The flag is set once the button is known, so a call from Awake without a button leaves the
    // work to a later Show.
    if (policyButtonSetUp_ || !button) return;
    policyButtonSetUp_ = true;
    const AdsSettings* settings = AdsSettings::Default();
    // Without settings the button is hidden, as there is no address to open.
    button->gameObject().SetActive(settings && settings->ConsentSetting().privatePolicy);
}

}  // namespace quillo::ads::sample
