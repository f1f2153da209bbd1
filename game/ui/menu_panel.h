#pragma once
// The start menu of a fresh run: the skins and settings buttons, shown from the level's start
// while it is a new run (the interface manager sets that). It goes away by itself once the player
// starts turning the tower, so it never stands between the player and the game. Its skins button
// wears the selected ball's icon.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace engine::ui {
class Image;
}

class MenuPanel : public engine::Component {
  public:
    // Set in scene data.
    /// Shows the selected skin's icon; may be absent.
    engine::Ref<engine::ui::Image> _skinIcon;

    /// Opens the skin selection panel.
    void OnClickSkins();
    /// Opens the settings panel.
    void OnClickSettings();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void ShowSelectedSkinIcon();
    engine::Subscription skinChanged_;
};
