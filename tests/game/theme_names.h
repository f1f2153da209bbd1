// The themes' names as the settings asset lists them, for tests made one per theme.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testing_support {

/// The names in RINGFALL_ASSETS/Themes.json, read when the tests are registered so that each theme
/// is a test of its own; one empty name when the file cannot be read (that test then fails,
/// saying so).
inline std::vector<std::string> ThemeNames() {
    const char* assets = std::getenv("RINGFALL_ASSETS");
    std::ifstream in(std::filesystem::path(assets ? assets : "") / "Themes.json");
    std::vector<std::string> names;
    try {
        const nlohmann::json settings = nlohmann::json::parse(in);
        for (const auto& theme : settings.at("themes"))
            names.push_back(theme.at("name").get<std::string>());
    } catch (const std::exception&) {
        names.clear();
    }
    if (names.empty()) names.push_back("");
    return names;
}

/// A test name made of the theme name's letters and digits ("Clear Contrast": "ClearContrast").
inline std::string ThemeTestName(const std::string& theme) {
    std::string name;
    for (const char c : theme)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) name += c;
    return name.empty() ? std::string("Unreadable") : name;
}

}  // namespace testing_support
