#pragma once
// The start menu of a fresh run: the skins and settings buttons, shown from the level's start
// while it is a new run (the interface manager sets that). It goes away by itself once the player
// starts turning the tower, so it never stands between the player and the game. Its skins button
// wears the selected ball's icon.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "game/ui/menu_builder.h"

namespace engine::ui {
class Image;
}

class MenuPanel : public engine::Component {
  public:
    /// Opens the skin selection panel.
    void OnClickSkins();
    /// Opens the settings panel.
    void OnClickSettings();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    friend MenuPanel& in_level_ui::BuildMenu(const UiKit&, engine::GameObject&);
    /// Shows the selected skin's icon; may be absent.
    engine::Ref<engine::ui::Image> _skinIcon;
    void ShowSelectedSkinIcon();
    engine::Subscription skinChanged_;
};
