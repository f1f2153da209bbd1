/*
 * Checks how the icon's colours are read from a themes file and printed as hex. The reading tests
 * write a Themes.json into a temporary folder, point engine::Assets at it and call
 * ReadIconPalette, which gives a palette, or an empty result with the reason in the log. HexColor
 * turns the palette's floats back into text for comparison, and the last test checks its rounding
 * on its own.
 */
#include "tools/icons/icon_palette.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "tests/support/temp_dir.h"

namespace {

// Two themes; the icon takes the first.
constexpr const char* kThemes = R"({"type": "ThemeGroup", "themes": [
  {"name": "First", "background": {"top": "#102030", "bottom": [0.5, 0.25, 1.0]},
   "ballColor": "#FFFFFF", "platformColor": "#000000", "enemyColor": "#FF0000", "rodColor": "#00FF00"},
  {"name": "Second", "background": {"top": "#FFFFFF", "bottom": "#FFFFFF"},
   "ballColor": "#123456", "platformColor": "#123456", "enemyColor": "#123456", "rodColor": "#123456"}]})";

void Write(const std::filesystem::path& file, const std::string& text) {
    // The stream is a temporary, closed at the end of this statement, so the text is in the file
    // before anything reads it.
    std::ofstream(file, std::ios::trunc) << text;
}

TEST(IconPalette, TakesTheFirstThemeOfTheThemesFile) {
    const testing_support::TempDir dir("icon-palette");
    Write(dir.path() / "Themes.json", kThemes);
    const auto palette = icons::ReadIconPalette(engine::Assets(dir.path()));
    ASSERT_TRUE(palette);
    EXPECT_EQ(icons::HexColor(palette->backgroundTop), "#102030");
    // Given as numbers in the file: 0.5 × 255 = 127.5 rounds to 128 (80), 0.25 × 255 = 63.75 to 64
    // (40), and 1.0 is ff.
    EXPECT_EQ(icons::HexColor(palette->backgroundBottom), "#8040ff");
    EXPECT_EQ(icons::HexColor(palette->ball), "#ffffff");
    EXPECT_EQ(icons::HexColor(palette->platform), "#000000");
    EXPECT_EQ(icons::HexColor(palette->enemy), "#ff0000");
    EXPECT_EQ(icons::HexColor(palette->rod), "#00ff00");
}

TEST(IconPalette, ABadThemesFileIsNamedWithItsFaultAndGivesNoPalette) {
    struct Case {
        const char* label;
        const char* text;  // nullptr: no file at all
        const char* said;  // part of the logged error
    };
    const Case cases[] = {
        {"missing", nullptr, "file not found"},
        {"malformed", R"({"themes": [)", "malformed JSON"},
        {"no themes", R"({"themes": []})", "themes"},
        {"no ball colour", R"({"themes": [{"background": {"top": "#000000", "bottom": "#000000"},
            "platformColor": "#000000", "enemyColor": "#000000", "rodColor": "#000000"}]})",
         "ballColor"},
        {"bad colour",
         R"({"themes": [{"background": {"top": "#00000", "bottom": "#000000"}, "ballColor": "#000000",
            "platformColor": "#000000", "enemyColor": "#000000", "rodColor": "#000000"}]})",
         "background.top"},
    };
    for (const Case& c : cases) {
        // A new folder and a new log for each case, so neither a file nor a message of the case
        // before can satisfy this one.
        const testing_support::TempDir dir("icon-palette");
        if (c.text) Write(dir.path() / "Themes.json", c.text);
        engine::LogCapture log;
        EXPECT_FALSE(icons::ReadIconPalette(engine::Assets(dir.path()))) << c.label;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Themes.json")) << c.label;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.said)) << c.label;
    }
}

TEST(IconPalette, HexColoursRoundAndClampTheirChannels) {
    EXPECT_EQ(icons::HexColor({1.f, 0.f, 0.5f}), "#ff0080");
    // 2 is clamped to ff and -1 to 00; 0.998 × 255 = 254.49 rounds down to fe. The fourth channel,
    // alpha, does not appear in the text.
    EXPECT_EQ(icons::HexColor({2.f, -1.f, 0.998f, 0.f}), "#ff00fe");
}

}  // namespace
