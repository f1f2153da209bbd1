/*
 * Works the level's interface in a player's place. In each Update the first of the advert, the
 * rating pop-up and the level's own panels that is up takes the turn, and the skin visit moves on
 * only when none of them does. Every press goes through Tap, which also makes the following
 * Updates wait. Awake settles by a seeded draw whether there is a skin visit at all, and
 * HasThePointer answers from the same checks whether other input has to keep off.
 */
#include "app/pilots/panel_pilot.h"

#include <vector>

#include "engine/core/application_pause.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_tap.h"
#include "game/gameplay/level_manager.h"
#include "game/shell/shared_ui_manager.h"
#include "game/ui/level_failed/level_failed_panel.h"
#include "game/ui/menu_panel.h"
#include "game/ui/pause/pause_panel.h"
#include "game/ui/rating/rating_prompt.h"
#include "game/ui/rating/rating_ui.h"
#include "game/ui/skin_selection/player_skin_selection_panel.h"
#include "game/ui/ui_manager.h"
#include "simulated/adnetworks/ad_networks.h"
#include "simulated/adnetworks/advert_overlay.h"
#include "storeessentials/rating_pop_up.h"

namespace {

// Both questions must agree, so a panel that is up but has not settled at Show is not pressed yet.
// Null counts as not shown, which lets callers pass a panel that may be unset.
bool Shown(const ShowHidable* panel) {
    return panel && panel->Showing() && panel->CurrentShowState() == ShowState::Show;
}

adnetworks::AdvertOverlay* ShownAdvert() {
    // Without the service there is simply no advert, and an overlay that is closed but still
    // handed out counts as none.
    auto* networks = engine::Engine::Get().TryService<adnetworks::AdNetworks>();
    adnetworks::AdvertOverlay* overlay = networks ? networks->overlay() : nullptr;
    return overlay && !overlay->closed() ? overlay : nullptr;
}

engine::ui::Button* MenuButton(const char* name) {
    engine::GameObject* go = engine::Engine::Get().world().Find(name);
    return go ? go->GetComponent<engine::ui::Button>() : nullptr;
}

}  // namespace

quillo::store::helpers::RatingPopUp* PanelPilot::ShownRatingPopUp() const {
    // The game shows the pop-up only through its rating prompt, which lives under the shared
    // interface's object: that small tree is searched, again only when the manager has changed or,
    // while no prompt was found, once something new has been created.
    SharedUIManager* shared = SharedUIManager::Instance();
    RatingPrompt* prompt = prompt_.get();
    if (shared != promptHost_.get() ||
        (!prompt && engine::Engine::Get().world().creationStamp() != promptStamp_)) {
        promptHost_ = shared;
        // The stamp is kept even when the search below finds nothing; that is what stops the next
        // frames from searching again until the world has created something.
        promptStamp_ = engine::Engine::Get().world().creationStamp();
        prompt_ = shared ? shared->GetComponentInChildren<RatingPrompt>(true) : nullptr;
        prompt = prompt_.get();
    }
    quillo::store::helpers::RatingPopUp* popUp = prompt ? prompt->PopUp() : nullptr;
    // The show state is not asked here, so a pop-up that is still scaling counts as up and holds
    // back the presses that come after it. PressRatingLater waits for the state itself.
    return popUp && popUp->gameObject().activeInHierarchy() && popUp->Showing() ? popUp : nullptr;
}

void PanelPilot::Awake() {
    const LevelManager* level = LevelManager::Instance();
    // Without a level manager the run does not count as fresh, and no visit is made.
    const bool fresh = level && level->GameType() == GameType::New;
    // Drawn for every level, fresh or not, so one level's draw does not depend on the last one's kind.
    const bool visit = std::uniform_real_distribution<double>(0.0, 1.0)(random_) < kSkinVisitChance;
    visit_ = fresh && visit ? Visit::OpenPanel : Visit::None;
}

bool PanelPilot::HasThePointer() const {
    // The cheap questions first (every one is asked in a frame of play, where the answer is no).
    if (visit_ != Visit::None && visit_ != Visit::Done) return true;
    if (engine::Engine::Get().pause().paused()) return true;
    const LevelManager* level = LevelManager::Instance();
    // No level manager counts as not playing, so the answer is yes then too.
    if (!level || level->CurrentState() != LevelManager::State::Playing) return true;
    if (ShownAdvert() || ShownRatingPopUp()) return true;
    const UIManager* ui = UIManager::Instance();
    return ui && ui->CoversPlay();
}

bool PanelPilot::Tap(engine::ui::Button* button) {
    // A false result leaves waitFrames_ alone, so callers that keep their state on false try again
    // on the next Update.
    if (!button || engine::Input::pointer().held) return false;
    if (!engine::ui::TapButton(engine::CurrentInput().synthetic(), *button)) return false;
    // The next two Updates only count down, and the third looks at the interface again.
    waitFrames_ = 2;
    return true;
}

void PanelPilot::Update() {
    if (waitFrames_ > 0) {
        --waitFrames_;
        return;
    }
    // Each of these returns true when its panel is up, whether or not it pressed anything, so that
    // nothing lower in the order is tapped while something covers it.
    if (PressAdvert()) return;
    if (PressRatingLater()) return;
    if (PressLevelPanels()) return;
    // Most frames there is no visit: not even a call.
    if (visit_ != Visit::None && visit_ != Visit::Done) VisitSkins();
}

bool PanelPilot::PressAdvert() {
    adnetworks::AdvertOverlay* advert = ShownAdvert();
    if (!advert) return false;
    // A rewarded advert waits for its reward even when its close button is already offered; for
    // the other kinds the close button alone decides.
    const bool watched = advert->creative().type == adnetworks::AdvertType::Rewarded
                             ? advert->rewardGranted()
                             : advert->closeAvailable();
    if (watched && advert->closeAvailable()) Tap(advert->closeButton());
    return true;
}

bool PanelPilot::PressRatingLater() {
    quillo::store::helpers::RatingPopUp* popUp = ShownRatingPopUp();
    if (!popUp) return false;
    // Once it stands still (not while it scales in or out), and again if a press did not take.
    if (popUp->CurrentShowState() == quillo::store::ShowState::Show) {
        for (engine::ui::Button* button : popUp->GetComponentsInChildren<engine::ui::Button>()) {
            if (button->gameObject().name() == rating_ui::kLaterButtonName) Tap(button);
        }
    }
    return true;
}

bool PanelPilot::PressLevelPanels() {
    UIManager* ui = UIManager::Instance();
    if (!ui) return false;
    if (PausePanel* pause = &ui->PauseOverlay(); Shown(pause)) {
        Tap(pause->ResumeButton());
        return true;
    }
    LevelFailedPanel* failed = ui->_levelFailedPanel.get();
    if (!Shown(failed)) return false;
    engine::ui::Button* onward = failed->ContinueButton();
    // Continue is tapped once; after that, or when it is absent or not interactable, Restart is
    // tapped, also once. A flag is set only when its tap was queued, so a refused tap is repeated.
    // Neither flag is cleared in this class, so both last as long as the component.
    if (!continuePressed_ && onward && onward->IsInteractable()) {
        continuePressed_ = Tap(onward);
    } else if (!restartPressed_) {
        restartPressed_ = Tap(failed->RestartButton());
    }
    return true;
}

// A small state machine that takes at most one step per call. It leaves OpenPanel and ClosePanel
// by what the panel shows and not by the tap, so a tap that did not take is simply made again.
bool PanelPilot::VisitSkins() {
    if (visit_ == Visit::None || visit_ == Visit::Done) return false;  // most frames: no visit
    UIManager* ui = UIManager::Instance();
    if (!ui) return false;
    PlayerSkinSelectionPanel& skins = ui->SkinSelectionPanel();
    switch (visit_) {
        case Visit::OpenPanel:
            if (skins.Showing()) {
                visit_ = Visit::PickSkin;
            } else if (!ui->_menuPanel || !ui->_menuPanel->gameObject().activeInHierarchy()) {
                visit_ = Visit::Done;  // the menu went before the pilot got to it
            } else {
                Tap(MenuButton("SkinsButton"));
            }
            break;
        case Visit::PickSkin: {
            if (!Shown(&skins)) break;
            std::vector<SkinTileUI*> unlocked;
            for (const auto& tile : skins.Tiles()) {
                if (tile && !tile->MViewModel().Locked) unlocked.push_back(tile.get());
            }
            if (unlocked.empty()) {
                visit_ = Visit::ClosePanel;
                break;
            }
            // The choice stays in pick_, so a refused tap is repeated on the same tile without
            // another draw. It is drawn anew only if the list has become too short for it. Three
            // unlocked tiles give a draw from 0 to 2.
            if (pick_ < 0 || pick_ >= static_cast<int>(unlocked.size()))
                pick_ = std::uniform_int_distribution<int>(0, static_cast<int>(unlocked.size()) - 1)(random_);
            if (Tap(unlocked[static_cast<std::size_t>(pick_)]->GetComponent<engine::ui::Button>()))
                visit_ = Visit::ClosePanel;
            break;
        }
        case Visit::ClosePanel:
            // A panel that is showing but not settled matches neither branch, and the visit waits
            // for it.
            if (!skins.Showing()) {
                visit_ = Visit::Done;
            } else if (Shown(&skins)) {
                Tap(skins.BackButton());
            }
            break;
        default:
            break;
    }
    return true;
}
