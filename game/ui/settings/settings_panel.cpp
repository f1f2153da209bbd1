/*
 * Keeps the high-contrast and privacy switches in step with settings held elsewhere. Both are read
 * afresh whenever the panel is enabled, and a click writes the new answer before redrawing its
 * switch. A high-contrast click also recolours the running level, holding on to the replaced theme
 * so that switching off can put it back.
 */
#include "game/ui/settings/settings_panel.h"

#include "adsmanager/ads_manager.h"
#include "engine/core/engine.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/player.h"
#include "game/gameplay/skin_theme_color_ui.h"
#include "game/skins/theme_preference.h"
#include "game/ui/skin_selection/ball_color_tint.h"

void SettingsPanel::OnEnable() {
    ShowHidable::OnEnable();
    ShowHighContrast(ThemePreference::AlwaysHighContrast());
    ShowPrivacy();
}

void SettingsPanel::ShowPrivacy() {
    engine::ui::Button* button = _privacyButton.get();
    quillo::ads::AdsManager* ads = quillo::ads::AdsManager::Instance();
    // A panel built without the privacy row has no button here, so there is nothing to draw.
    if (!button || !ads) return;
    const bool personalised = ads->ConsentActive();
    if (auto* face = dynamic_cast<engine::ui::Image*>(button->targetGraphic()))
        face->SetSprite(_switchSprites[personalised ? 0 : 1]);
    if (engine::ui::Text* detail = _privacyDetailTxt.get())
        detail->SetText(personalised ? kPersonalisedText : kNotPersonalisedText);
}

void SettingsPanel::OnClickPrivacy() {
    quillo::ads::AdsManager* ads = quillo::ads::AdsManager::Instance();
    if (!ads) return;
    ads->SetConsentActive(!ads->ConsentActive());
    ShowPrivacy();
}

void SettingsPanel::ShowHighContrast(bool on) {
    engine::ui::Button* button = _highContrastButton.get();
    if (!button) return;
    if (auto* face = dynamic_cast<engine::ui::Image*>(button->targetGraphic()))
        face->SetSprite(_switchSprites[on ? 0 : 1]);
}

void SettingsPanel::OnClickHighContrast() {
    const bool on = !ThemePreference::AlwaysHighContrast();
    ThemePreference::SetAlwaysHighContrast(on);
    ShowHighContrast(on);
    LevelManager* level = LevelManager::Instance();
    // The preference is stored by now, so a click with no level running still counts.
    if (!level || !level->_themeGroup) return;
    if (on) {
        const Theme* clear = ThemePreference::HighContrastTheme(*level->_themeGroup);
        if (!clear) return;
        // Must be read before ApplyTheme replaces the level's theme; a theme already held is not
        // overwritten.
        if (!drawnTheme_) drawnTheme_ = level->Theme();
        ApplyTheme(*clear);
    } else if (drawnTheme_) {
        // ApplyTheme takes a reference into the optional, so the reset has to come after it. When
        // nothing is held, the level keeps its present colours.
        ApplyTheme(*drawnTheme_);
        drawnTheme_.reset();
    }
}

void SettingsPanel::ApplyTheme(const Theme& theme) {
    // The caller has already checked that a level exists.
    LevelManager& level = *LevelManager::Instance();
    // The ball refuses a new colour while boosted; the next level takes the preference then.
    if (const Player* ball = level.Player(); ball && ball->Boosted()) return;
    // The theme goes in first because the tints below read their colour back from the level.
    level.SetTheme(theme);
    for (SkinThemeColorUI* element : engine::Engine::Get().world().FindObjectsOfType<SkinThemeColorUI>(true))
        element->UpdateColor();
    for (BallColorTint* icon : engine::Engine::Get().world().FindObjectsOfType<BallColorTint>(true))
        icon->UpdateColor();
}

void SettingsPanel::OnClickClose() {
    Hide(true);
}
