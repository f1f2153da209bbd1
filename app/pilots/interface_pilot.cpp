/*
 * Answers the consent question by tapping the panel's own Yes or No button through the synthetic
 * pointer. Update asks every frame, and nothing happens until the shared panel is fully shown.
 * Press spaces the taps by a frame stamp, so a panel that stays up is tapped again after a pause.
 */
#include "app/pilots/interface_pilot.h"

#include "adsmanager/consent_panel.h"
#include "engine/core/game_object.h"
#include "engine/core/lifetime.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_tap.h"
#include "game/shell/shared_ui_manager.h"

void InterfacePilot::Awake() {
    engine::DontDestroyOnLoad(gameObject());
}

void InterfacePilot::Update() {
    AnswerConsent();
}

void InterfacePilot::AnswerConsent() {
    const SharedUIManager* shared = SharedUIManager::Instance();
    // The state first: most frames the panel is not up, and the cast is not needed.
    const ShowHidable* shown = shared ? shared->_consentPanel.get() : nullptr;
    if (!shown || shown->CurrentShowState() != ShowState::Show) return;
    const auto* panel = dynamic_cast<const quillo::ads::sample::ConsentPanel*>(shown);
    if (!panel) return;
    const engine::ui::Button* answer = (settings_.consentYes ? panel->_yesBtn : panel->_noBtn).get();
    if (answer) Press(*answer);
}

bool InterfacePilot::Press(const engine::ui::Button& button) {
    const std::uint64_t frame = engine::Time::frameCount();
    // The stamp moves only when a tap was queued, so a refused tap is tried again on the next
    // frame. After a tap in frame 100 the next can go out in frame 130.
    if (frame < nextTapFrame_) return false;
    if (!engine::ui::TapButton(engine::CurrentInput().synthetic(), button)) return false;
    nextTapFrame_ = frame + kRetryFrames;
    return true;
}
