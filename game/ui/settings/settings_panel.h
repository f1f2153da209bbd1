#pragma once
// The settings panel, opened from the menu or the pause: the music and sound switches (the audio
// package's toggle buttons), "Always high contrast" (every level in the colour-blind-safe theme),
// "Privacy & adverts" (the advertising consent answer, changeable at any time) and a place for the
// store's rating button. Switching high contrast on recolours the level at once; switching
// it off gives the level back the theme it was drawn with when that is known (this level's draw),
// and in any case the next level draws one at random again.
#include <array>
#include <memory>
#include <optional>

#include "engine/core/ref.h"
#include "engine/render/sprite.h"
#include "game/shell/show_hidable.h"
#include "game/skins/theme.h"
#include "game/ui/settings/settings_panel_builder.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

class SettingsPanel : public ShowHidable {
  public:
    /// The widgets the builder gave the panel.
    engine::ui::Button* HighContrastButton() const { return _highContrastButton.get(); }
    const std::array<std::shared_ptr<engine::Sprite>, 2>& SwitchSprites() const { return _switchSprites; }
    engine::GameObject* RatingSlot() const { return _ratingSlot.get(); }
    engine::ui::Button* CloseButton() const { return _closeButton.get(); }

    static constexpr const char* kPrivacyCaption = "Privacy & adverts";
    static constexpr const char* kPersonalisedText = "Personalised adverts";
    static constexpr const char* kNotPersonalisedText = "Adverts not personalised";
    /// The privacy row's switch (on: personalised adverts) and its second line; absent when the
    /// game asks no consent.
    engine::ui::Button* PrivacyButton() const { return _privacyButton.get(); }
    engine::ui::Text* PrivacyDetail() const { return _privacyDetailTxt.get(); }

    /// Flips "Always high contrast" and recolours the level.
    void OnClickHighContrast();
    /// Changes the advertising consent answer: stored under "ConsentActive" and told to the
    /// networks for the adverts they fetch next; nothing is asked again at the next start.
    void OnClickPrivacy();
    /// Bound to the close button.
    void OnClickClose();

  protected:
    void OnEnable() override;

  private:
    friend SettingsPanel& in_level_ui::BuildSettingsPanel(const UiKit&, engine::GameObject&);
    /// The high-contrast switch; its face shows sprite 0 while on and 1 while off.
    engine::Ref<engine::ui::Button> _highContrastButton;
    std::array<std::shared_ptr<engine::Sprite>, 2> _switchSprites;
    /// The row that holds the store's rating button (empty until the store package provides it).
    engine::Ref<engine::GameObject> _ratingSlot;
    engine::Ref<engine::ui::Button> _closeButton;
    engine::Ref<engine::ui::Button> _privacyButton;
    engine::Ref<engine::ui::Text> _privacyDetailTxt;
    void ShowHighContrast(bool on);
    void ShowPrivacy();
    void ApplyTheme(const Theme& theme);

    /// The level's own theme from before high contrast was switched on in this level.
    std::optional<Theme> drawnTheme_;
};
