// The icon_painter program as the browser build runs it: the files it writes and its failures.
#include <stb_image.h>
#include <sys/wait.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

struct Outcome {
    // Stays -1 when the program could not be started, and is set to -1 when it ended by a signal,
    // so it cannot be mistaken for an exit code.
    int code = -1;
    std::string output;  // stdout and stderr
};

// The arguments go through the shell unquoted, so paths passed in must hold no spaces. "2>&1" puts
// the error messages into the same pipe as the normal output.
Outcome Paint(const std::string& arguments) {
    Outcome run;
    const std::string command = std::string(RINGFALL_ICON_PAINTER) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    // Read to the end before pclose, or a program with much to say could block on a full pipe or
    // be cut off while writing.
    while (std::fgets(buffer, sizeof buffer, pipe))
        run.output += buffer;
    const int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Without the environment variable the path is relative, so the tests then have to run from the
// folder that holds assets.
std::string Assets() {
    const char* dir = std::getenv("RINGFALL_ASSETS");
    return dir ? dir : "assets/resources";
}

TEST(IconPainterProgram, WritesEachIconAtItsSizeAndTheFirstThemesColours) {
    const testing_support::TempDir out("icon-painter");
    const auto colours = out.path() / "colours.json";
    const Outcome run = Paint(Assets() + " " + out.path().string() + " " + colours.string());
    ASSERT_EQ(run.code, 0) << run.output;
    const std::pair<const char*, int> files[] = {{"icon-192.png", 192},
                                                 {"icon-512.png", 512},
                                                 {"icon-maskable-512.png", 512},
                                                 {"apple-touch-icon.png", 180}};
    for (const auto& [name, size] : files) {
        int w = 0, h = 0, channels = 0;
        // stbi_info reads only the header, which is enough for the size and for the four channels
        // of RGBA.
        ASSERT_TRUE(stbi_info((out.path() / name).string().c_str(), &w, &h, &channels)) << name;
        EXPECT_EQ(w, size) << name;
        EXPECT_EQ(h, size) << name;
        EXPECT_EQ(channels, 4) << name;
    }
    std::ifstream in(colours);
    const nlohmann::json json = nlohmann::json::parse(in);
    // The first theme of the game's own Themes.json: its sky's top and bottom.
    std::ifstream themesFile(Assets() + "/Themes.json");
    const nlohmann::json themes = nlohmann::json::parse(themesFile);
    // The painter writes its hex digits in lower case, while the themes file may use either. The
    // cast matters because tolower is undefined for negative chars.
    const auto lower = [](std::string s) {
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    // The theme's colour must be a string here; one written as an array of numbers would throw on
    // the conversion.
    EXPECT_EQ(json.at("theme_color"), lower(themes["themes"][0]["background"]["top"]));
    EXPECT_EQ(json.at("background_color"), lower(themes["themes"][0]["background"]["bottom"]));
}

TEST(IconPainterProgram, FailsWithAReasonOnBadArgumentsOrABadAssetsFolder) {
    const testing_support::TempDir out("icon-painter");
    const Outcome usage = Paint("");
    // Code 2 stands for wrong usage, code 1 for a run that failed.
    EXPECT_EQ(usage.code, 2);
    EXPECT_NE(usage.output.find("usage: icon_painter"), std::string::npos) << usage.output;
    const Outcome missing = Paint(out.path().string() + "/nowhere " + out.path().string());
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.output.find("Themes.json"), std::string::npos) << missing.output;
    // The failed run must not leave the first icon behind.
    EXPECT_FALSE(std::filesystem::exists(out.path() / "icon-192.png"));
}

}  // namespace
