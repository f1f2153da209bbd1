/*
 * Keeps the high-contrast choice in the stored preferences and finds its theme by exact name, so
 * renaming that theme in the group makes the lookup return nullptr.
 */
#include "game/skins/theme_preference.h"

#include "game/progress/pref_manager.h"
#include "game/skins/theme.h"

bool ThemePreference::AlwaysHighContrast() {
    return PrefManager::GetBool(ALWAYS_HIGH_CONTRAST_KEY, false);
}

void ThemePreference::SetAlwaysHighContrast(bool on) {
    PrefManager::SetBool(ALWAYS_HIGH_CONTRAST_KEY, on);
}

const Theme* ThemePreference::HighContrastTheme(const ThemeGroup& group) {
    for (const Theme& theme : group) {
        if (theme.name == HIGH_CONTRAST_THEME) return &theme;
    }
    return nullptr;
}
