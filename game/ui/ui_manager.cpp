/*
 * Connects level events, window pauses and the Esc and Enter keys to the level's panels. Enabling
 * subscribes to the level flow and to each panel's show state; a change in any watched panel
 * recomputes whether the ball may steer. Two tests drive the choices: Covers counts a panel for as
 * long as it is showing, while Open leaves out one that is already animating away. Steering
 * follows the first, and the choice of the panel that answers a key mostly follows the second.
 */
#include "game/ui/ui_manager.h"

#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/player.h"
#include "game/shell/shared_ui_manager.h"
#include "game/ui/level_failed/level_failed_panel.h"
#include "game/ui/level_pass/level_pass_panel.h"
#include "game/ui/menu_panel.h"
#include "game/ui/pause/pause_panel.h"
#include "game/ui/rating/rating_prompt.h"
#include "game/ui/rating/rating_ui.h"
#include "game/ui/settings/settings_panel.h"
#include "game/ui/skin_selection/player_skin_selection_panel.h"
#include "storeessentials/rating_pop_up.h"

namespace {

// Open and not on its way out: the panel the player is looking at.
bool Open(const ShowHidable* panel) {
    return panel && panel->Showing() && panel->CurrentShowState() != ShowState::HideAnimation;
}

// Asked every frame (what covers play): the registered manager's panel, looked up once.
PopUpPanel* SharedPopUp() {
    SharedUIManager* shared = SharedUIManager::Instance();
    return shared ? shared->_popUpPanel.get() : nullptr;
}

// Unlike Open, this does not exclude the hide animation, so play stays covered until Showing()
// turns false.
bool Covers(const ShowHidable* panel) {
    return panel && panel->Showing();
}

// The rating pop-up the shared interface's prompt shows, looked up when the level's interface
// is switched on (it lives as long as the shared interface).
quillo::store::helpers::RatingPopUp* SharedRatingPopUp() {
    SharedUIManager* shared = SharedUIManager::Instance();
    RatingPrompt* prompt = shared ? shared->GetComponentInChildren<RatingPrompt>(true) : nullptr;
    return prompt ? prompt->PopUp() : nullptr;
}

// Passes null through, so callers can hand over a panel's button unchecked; a button that cannot
// be pressed also becomes null.
engine::ui::Button* Usable(engine::ui::Button* b) {
    return b && b->IsInteractable() ? b : nullptr;
}

engine::ui::Button* RatingButtonOf(const quillo::store::helpers::RatingPopUp& popUp, const char* name) {
    for (engine::ui::Button* button : popUp.GetComponentsInChildren<engine::ui::Button>()) {
        if (button->gameObject().name() == name) return button;
    }
    return nullptr;
}

}  // namespace

// The panel reference must be set before this is called, as it is dereferenced directly; the same
// holds for the two getters below.
PlayerSkinSelectionPanel& UIManager::SkinSelectionPanel() const {
    return *_skinSelectionPanel;
}

SettingsPanel& UIManager::Settings() const {
    return *_settingsPanel;
}

PausePanel& UIManager::PauseOverlay() const {
    return *_pausePanel;
}

void UIManager::Awake() {
    instance_ = engine::Ref<UIManager>(this);
}

void UIManager::OnEnable() {
    levelEvents_ += LevelManager::LevelOver.Subscribe([this](bool won) { LevelManagerOnLevelOver(won); });
    levelEvents_ += LevelManager::LevelStarted.Subscribe([this] { LevelManagerOnLevelStarted(); });
    levelEvents_ += LevelManager::LevelContinued.Subscribe([this] { LevelManagerOnLevelContinued(); });
    levelEvents_ += engine::Engine::Get().pause().reasonChanged.Subscribe(
        [this](engine::PauseReason reason, bool paused) { ApplicationOnPauseReasonChanged(reason, paused); });
    WatchPanels();
    // A level manager that is already there may have raised its start event before the
    // subscription above, so the start handling is run by hand.
    if (LevelManager::Instance()) LevelManagerOnLevelStarted();
}

void UIManager::OnDisable() {
    levelEvents_.Clear();
    panelEvents_.Clear();
}

void UIManager::WatchPanels() {
    // Dropping the old subscriptions first keeps a panel from being watched twice when the
    // component is enabled again.
    panelEvents_.Clear();
    auto watch = [this](ShowHidable* panel) {
        if (!panel) return;
        // The handler ignores which panel changed and asks about all of them: closing the settings
        // over the pause overlay must leave steering blocked.
        panelEvents_ += panel->ShowStateChanged.Subscribe([this](IShowHideable&, bool) { UpdateSteering(); });
    };
    watch(_levelPassPanel.get());
    watch(_levelFailedPanel.get());
    watch(_skinSelectionPanel.get());
    watch(_settingsPanel.get());
    watch(_pausePanel.get());
    watch(SharedPopUp());
    // Kept in a field because CoversPlay is asked every frame and should not search the shared
    // interface's children each time.
    ratingPopUp_ = engine::Ref<quillo::store::helpers::RatingPopUp>(SharedRatingPopUp());
    watch(ratingPopUp_.get());
}

void UIManager::LevelManagerOnLevelStarted() {
    if (MenuPanel* menu = _menuPanel.get())
        menu->gameObject().SetActive(LevelManager::Instance()->GameType() == GameType::New);
    // No panel need have changed at a level start, so the ball is told the current state here.
    UpdateSteering();
}

void UIManager::LevelManagerOnLevelOver(bool won) {
    if (won) {
        _levelPassPanel->Show(true);
    } else {
        _levelFailedPanel->Show(true);
    }
}

void UIManager::LevelManagerOnLevelContinued() {
    _levelFailedPanel->Hide(true);
}

void UIManager::ApplicationOnPauseReasonChanged(engine::PauseReason reason, bool paused) {
    // A phone app sent to the background during play comes back paused, waiting for the player.
    if (reason != engine::PauseReason::Window || !paused) return;
    // Only a level in play is paused, so the overlay does not come up over a level that has
    // already ended.
    LevelManager* level = LevelManager::Instance();
    if (level && level->CurrentState() == LevelManager::State::Playing && _pausePanel)
        _pausePanel->PauseTheGame();
}

bool UIManager::CoversPlay() const {
    // In this order, each looked at only if the ones before it are not up (asked every frame).
    return Covers(_levelPassPanel.get()) || Covers(_levelFailedPanel.get()) ||
           Covers(_skinSelectionPanel.get()) || Covers(_settingsPanel.get()) || Covers(_pausePanel.get()) ||
           Covers(SharedPopUp()) || Covers(ratingPopUp_.get());
}

void UIManager::UpdateSteering() {
    LevelManager* level = LevelManager::Instance();
    if (::Player* ball = level ? level->Player() : nullptr) ball->SetSteeringBlocked(CoversPlay());
}

// Checks the panels from the front backwards, and the first open one decides. If its button cannot
// be pressed the result is null, so that Enter does not reach a panel hidden behind it.
engine::ui::Button* UIManager::FocusedMainButton() const {
    if (PopUpPanel* popUp = SharedPopUp(); Open(popUp)) {
        // The last button shown is the pop-up's main choice.
        for (auto it = popUp->_buttons.rbegin(); it != popUp->_buttons.rend(); ++it) {
            // Searching from the end skips buttons that are missing or not interactable: with
            // three buttons and the last one disabled, the second is returned.
            if (engine::ui::Button* b = it->get(); b && b->IsInteractable()) return b;
        }
        return nullptr;
    }
    if (Open(ratingPopUp_.get())) return Usable(RatingButtonOf(*ratingPopUp_, rating_ui::kRateButtonName));
    // The balls and the settings open over the pause overlay.
    if (Open(_settingsPanel.get())) return Usable(_settingsPanel->CloseButton());
    if (Open(_skinSelectionPanel.get())) return Usable(_skinSelectionPanel->BackButton());
    if (Open(_pausePanel.get())) return Usable(_pausePanel->ResumeButton());
    if (Open(_levelFailedPanel.get())) {
        // Continue comes first; Restart is the fallback when Continue is missing or cannot be
        // pressed.
        if (engine::ui::Button* next = Usable(_levelFailedPanel->ContinueButton())) return next;
        return Usable(_levelFailedPanel->RestartButton());
    }
    // An open pass panel also ends up here, since no case above asks about it.
    return nullptr;
}

void UIManager::OnEscape() {
    // Tests Showing() rather than Open, so a shared pop-up still swallows Esc during its hide
    // animation.
    if (PopUpPanel* popUp = SharedPopUp(); popUp && popUp->Showing()) return;  // answered by its buttons
    if (Open(ratingPopUp_.get())) {
        ratingPopUp_->OnClickLater();
    } else if (Open(_settingsPanel.get())) {
        _settingsPanel->OnClickClose();
    } else if (Open(_skinSelectionPanel.get())) {
        _skinSelectionPanel->OnClickBack();
    } else if (Open(_pausePanel.get())) {
        // Goes through the overlay's own resume handler, as the other branches use their panel's
        // handler, so Esc and a click have the same effect.
        _pausePanel->OnClickResume();
    } else if (!CoversPlay()) {
        // Reached with a pass or failed panel up, or with a panel still animating away; the check
        // keeps Esc from opening the pause overlay in those cases.
        OnClickPause();
    }
}

void UIManager::OnClickPause() {
    LevelManager* level = LevelManager::Instance();
    if (level && level->CurrentState() == LevelManager::State::Playing && _pausePanel)
        _pausePanel->PauseTheGame();
}
