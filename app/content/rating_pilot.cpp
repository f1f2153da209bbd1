#include "app/content/rating_pilot.h"

#include "app/content/rating_ui.h"
#include "engine/core/engine.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_tap.h"
#include "storeessentials/rating_pop_up.h"

using quillo::store::helpers::RatingPopUp;

namespace {
// Frames after a press at which a pop-up still standing is pressed again (half a second).
constexpr int kRetryFrames = 30;
}  // namespace

void RatingPilot::Start() {
    popUp_ = engine::Engine::Get().world().FindObjectOfType<RatingPopUp>(true);
    if (!popUp_) return;
    for (engine::ui::Button* button : popUp_->GetComponentsInChildren<engine::ui::Button>(true)) {
        if (button->gameObject().name() == rating_ui::kLaterButtonName) later_ = button;
    }
}

void RatingPilot::Update() {
    RatingPopUp* popUp = popUp_.get();
    engine::ui::Button* button = later_.get();
    if (!popUp || !button || !popUp->Showing()) {
        pressed_ = false;
        ResumeSteering();
        return;
    }
    // Pressed once per showing, and only once it stands still (not while it scales in or out).
    if (popUp->CurrentShowState() != quillo::store::ShowState::Show) return;
    if (pressed_ && ++framesSincePress_ < kRetryFrames) return;
    if (engine::Component* steering = steering_.get(); steering && steering->enabled()) {
        steering->SetEnabled(false);
        pausedSteering_ = true;
    }
    // Covered (the fade of a scene load) or not interactable yet: tried again next frame.
    pressed_ = engine::ui::TapButton(engine::CurrentInput().synthetic(), *button);
    framesSincePress_ = 0;
}

void RatingPilot::OnDisable() {
    ResumeSteering();
}

void RatingPilot::ResumeSteering() {
    if (!pausedSteering_) return;
    pausedSteering_ = false;
    if (engine::Component* steering = steering_.get()) steering->SetEnabled(true);
}
