#pragma once
// Routes the level flow's events to the level's panels: the menu at the start of a fresh run, the
// pass panel on a win, the failed panel on a loss (hidden again when the run continues). It also
// decides what covers play: while any of its panels, the shared pop-up or the rating pop-up is open
// the ball does not steer, and the window going to the background during play opens the pause overlay. Esc
// and Enter ask it for the panel in front.
#include "engine/core/application_pause.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "game/ui/main_ui_builder.h"

namespace engine::ui {
class Button;
}
namespace quillo::store::helpers {
class RatingPopUp;
}
class LevelFailedPanel;
class LevelPassPanel;
class MenuPanel;
class PausePanel;
class PlayerSkinSelectionPanel;
class SettingsPanel;

class UIManager : public engine::Component {
  public:
    /// The newest UIManager (set when it is created; each level scene has its own).
    static UIManager* Instance() { return instance_.get(); }

    // Set in scene data.
    engine::Ref<LevelPassPanel> _levelPassPanel;
    engine::Ref<LevelFailedPanel> _levelFailedPanel;
    engine::Ref<MenuPanel> _menuPanel;
    engine::Ref<PlayerSkinSelectionPanel> _skinSelectionPanel;

    PlayerSkinSelectionPanel& SkinSelectionPanel() const;
    /// The settings panel and the pause overlay.
    SettingsPanel& Settings() const;
    PausePanel& PauseOverlay() const;

    /// Whether a panel (or the shared pop-up) covers play now.
    bool CoversPlay() const;
    /// The main button of the panel in front (the shared pop-up's main choice, rate, resume, continue
    /// or restart, back), or nullptr when no panel with one is open.
    engine::ui::Button* FocusedMainButton() const;
    /// Esc: closes the panel in front that the player may close (the rating pop-up as Later does),
    /// else pauses a level in play.
    void OnEscape();
    /// Pauses a level in play and shows the pause overlay (the HUD's pause button).
    void OnClickPause();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend engine::GameObject& BuildMainUi(const UiKit&);
    engine::Ref<SettingsPanel> _settingsPanel;
    engine::Ref<PausePanel> _pausePanel;
    void LevelManagerOnLevelStarted();
    void LevelManagerOnLevelOver(bool won);
    void LevelManagerOnLevelContinued();
    void ApplicationOnPauseReasonChanged(engine::PauseReason reason, bool paused);
    /// Tells the ball whether it may steer.
    void UpdateSteering();
    void WatchPanels();

    /// The shared interface's rating pop-up (it covers play while it is up).
    engine::Ref<quillo::store::helpers::RatingPopUp> ratingPopUp_;
    static inline engine::Ref<UIManager> instance_;
    engine::SubscriptionSet levelEvents_;
    engine::SubscriptionSet panelEvents_;
};
