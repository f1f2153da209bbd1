#include "app/content/rating_pilot.h"

#include "app/content/rating_ui.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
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

void RatingPilot::Update() {
    // Find sees active objects only: the button is there exactly while the pop-up is up.
    engine::GameObject* later = engine::Engine::Get().world().Find(rating_ui::kLaterButtonName);
    auto* button = later ? later->GetComponent<engine::ui::Button>() : nullptr;
    auto* popUp = later ? later->GetComponentInParent<RatingPopUp>() : nullptr;
    if (!button || !popUp) {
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
