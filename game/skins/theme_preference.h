#pragma once
// The player's choice of theme: "Always high contrast" puts every level in the colour-blind-safe
// theme instead of a random one. Persisted under the game's own key.
#include <string>

class ThemeGroup;
struct Theme;

class ThemePreference {
  public:
    static constexpr const char* ALWAYS_HIGH_CONTRAST_KEY = "AlwaysHighContrast";
    /// The theme every level takes while the preference is on.
    static constexpr const char* HIGH_CONTRAST_THEME = "Clear Contrast";

    /// Whether the player asked for the high-contrast theme on every level (off when never set).
    static bool AlwaysHighContrast();
    static void SetAlwaysHighContrast(bool on);
    /// The group's high-contrast theme, or nullptr when it has none.
    static const Theme* HighContrastTheme(const ThemeGroup& group);
};
