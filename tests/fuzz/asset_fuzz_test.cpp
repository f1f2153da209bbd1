// A mutation fuzzer for the settings assets: each round changes one of the game's asset files (a
// byte, a range, a token, or a value somewhere in its JSON tree), then starts the game on it and
// plays a few seconds. A mutant must be refused with an error that names an asset file, or play;
// nothing may crash (the sanitizer build turns any memory or undefined-behaviour fault into a
// failure). RINGFALL_FUZZ_ROUNDS, RINGFALL_FUZZ_SECONDS and RINGFALL_FUZZ_SEED run it longer.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "app/scenes/game_content.h"
#include "app/scenes/game_scenes.h"
#include "engine/assets/assets.h"
#include "engine/audio/audio_system.h"
#include "engine/core/errors.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_world.h"
#include "game/gameplay/level_manager.h"
#include "game/progress/game_manager.h"
#include "tests/support/standard_services.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Plays the real game over and over in one process, each time on a temporary copy of the assets in
// which one file has been altered. The test body picks the file, Mutator alters its text, and Play
// builds a fresh engine over the copy and hands back a refusal as text. Log entries captured
// around Play decide whether that refusal was explained. The rounds share the copy, so a file must
// be put back before the next round. They also share the mutator's random state, so a mutant
// depends on the rounds before it as well as on the seed.
std::uint64_t EnvNumber(const char* name, std::uint64_t def) {
    const char* value = std::getenv(name);
    // An unset or empty variable gives the default. Text without leading digits reads as 0, and
    // zero rounds or zero seconds means that no round runs, which fails the last check of the
    // test.
    return value && *value ? std::strtoull(value, nullptr, 10) : def;
}

std::string ReadAll(const fs::path& path) {
    // Binary mode keeps the bytes exact, since the same text is later written back to restore the
    // file. A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class Mutator {
  public:
    explicit Mutator(std::uint64_t seed) : random_(seed) {}

    /// One to three mutations of `text`.
    std::string Mutate(std::string text) {
        // Later mutations work on the result of earlier ones. About one in three is a byte
        // mutation; once one of those has broken the syntax, tree mutations return the text as it
        // is and only further byte mutations still change it.
        const int count = Pick(1, 3);
        for (int i = 0; i < count; ++i)
            text = Pick(0, 2) == 0 ? MutateBytes(std::move(text)) : MutateTree(text);
        return text;
    }

  private:
    // Both ends are included, so Pick(0, 3) has four outcomes.
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
    std::size_t Index(std::size_t size) {
        // Zero for an empty container avoids the wrap of size - 1. Position 0 is valid for the
        // string operations on empty text, but a caller that subscripts with the result needs a
        // container with elements.
        return size == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, size - 1)(random_);
    }

    /// Values that sit at or beyond the edges of what the game reads.
    json Extreme() {
        // Several numbers sit just past a type's limit: 3.5e38 fits a double but not a float, and
        // 4294967298 is 2^32 + 2, which would look like a harmless 2 if it were cut to 32 bits.
        static const std::vector<json> values = {
            0,
            -1,
            1,
            -3,
            1e20,
            -1e20,
            1e-7,
            1e38,
            3.5e38,
            2147483647,
            -2147483648,
            4294967298,
            9223372036854775807LL,
            18446744073709551615ULL,
            30000,
            16,
            17,
            64,
            65,
            0.5,
            -0.5,
            nullptr,
            true,
            false,
            "",
            "P",
            "PPPPPPPPPPPPPPPP",
            std::string(40, 'P'),
            "PPPPPPPPPPPP---X",
            "#FFFFFF",
            "#GGG",
            json::array(),
            json::object(),
            json::array({0, 26, 0}),
            json::array({1, 2}),
            json::array({400, 100}),
            json::array({"PPPPPPPPPPPP----"}),
            "\xe2\x9c\x93",
            std::string(1, '\0'),
        };
        return values[Index(values.size())];
    }

    std::string MutateBytes(std::string text) {
        static const std::vector<std::string> tokens = {
            "{",     "}",  "[",    "]",    "\"",   ",",       ":",       "-",
            "1e400", "-0", "null", "1e20", "[[[[", "\\u0000", "\\ud800", "9999999999"};
        switch (Pick(0, 4)) {
            case 0:
                // Assigning to a character needs one to exist, so empty text is left alone here.
                // The other cases accept position 0 of an empty string.
                if (!text.empty()) text[Index(text.size())] = static_cast<char>(Pick(0, 255));
                break;
            case 1: {
                const std::size_t at = Index(text.size());
                // erase stops at the end of the text, so a count that reaches past it is fine;
                // substr in the next case clamps in the same way.
                text.erase(at, static_cast<std::size_t>(Pick(1, 16)));
                break;
            }
            case 2: {
                const std::size_t at = Index(text.size());
                text.insert(at, text.substr(at, static_cast<std::size_t>(Pick(1, 64))));
                break;
            }
            case 3:
                text.insert(Index(text.size()), tokens[Index(tokens.size())]);
                break;
            default:
                // The new length is below the old one, so text that is not empty loses at least
                // its last character.
                text.resize(Index(text.size()));
                break;
        }
        return text;
    }

    /// Changes one node of the JSON tree: a new value, a removed member, a long array.
    std::string MutateTree(const std::string& text) {
        // With exceptions turned off, a syntax error gives a discarded value instead of a throw.
        json document = json::parse(text, nullptr, false);
        if (document.is_discarded()) return text;
        // Collects a pointer to each node, the root included, so that scalars, containers and the
        // whole document are equally likely to be picked. The pointers hold because nothing in the
        // tree changes until one node has been chosen.
        std::vector<json*> nodes;
        std::vector<json*> stack = {&document};
        while (!stack.empty()) {
            json* node = stack.back();
            stack.pop_back();
            nodes.push_back(node);
            if (node->is_structured())
                for (auto& child : *node)
                    stack.push_back(&child);
        }
        json& node = *nodes[Index(nodes.size())];
        switch (Pick(0, 3)) {
            // Two of the four outcomes lead here, so replacing a value is as likely as the other
            // two changes together. Replacing a container drops everything under it.
            case 0:
            case 1:
                node = Extreme();
                break;
            case 2:
                if (node.is_object() && !node.empty()) {
                    auto it = node.begin();
                    std::advance(it, static_cast<std::ptrdiff_t>(Index(node.size())));
                    node.erase(it);
                }
                break;
            default:
                if (node.is_array() && !node.empty()) {
                    // A copy, not a reference: push_back can move the array's elements, which
                    // would leave a reference to the first one dangling during the loop.
                    const json first = node.front();
                    const int copies = Pick(0, 1) == 0 ? 200 : 5000;
                    for (int i = 0; i < copies; ++i)
                        node.push_back(first);
                }
                break;
        }
        return document.dump(2);
    }

    std::mt19937_64 random_;
};

class AssetFuzzTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::SetConsoleEnabled(false);
        // Mutants are written only to this copy, so the source assets stay as they are.
        fs::copy(engine::ResolveAssetsDir({}), assets_.path(), fs::copy_options::recursive);
    }
    void TearDown() override { engine::Log::SetConsoleEnabled(true); }

    /// Starts the game on the assets folder and plays up to `frames` frames of the first level.
    /// Returns the message of a refusal, or "" when the game played.
    std::string Play(int frames) {
        // A new data folder for each call keeps saved state from one round out of the next. It is
        // declared before the engine and so outlives it.
        const testing_support::TempDir data("ringfall-fuzz-data");
        engine::EngineConfig config;
        config.headless = true;
        config.seed = 7;
        config.dataDir = data.path();
        config.assetsDir = assets_.path();
        engine::Engine engine(config);
        testing_support::InstallStandardServices(engine);
        engine::InstallPhysics(engine);
        engine::InstallInput(engine);
        engine::InstallAudio(engine);
        try {
            // Only an AssetError raised while the scenes are registered counts as a refusal. An
            // exception from loading the scene or from a frame leaves Play and fails the test.
            RegisterGameScenes(engine);
        } catch (const engine::AssetError& e) {
            return e.what();
        }
        engine.Service<GameContent>().autoplay = true;
        engine.scenes().LoadScene("Start");
        for (int i = 0; i < frames && !engine.quitRequested(); ++i)
            engine.Frame();
        return "";
    }

    testing_support::TempDir assets_{"ringfall-fuzz-assets"};
};

TEST_F(AssetFuzzTest, MutatedAssetsAreRefusedByNameOrPlayedWithoutACrash) {
    const std::vector<std::string> files = {"Scenes/Main.json",      "Stages.json",
                                            "Themes.json",           "PlayerSkins.json",
                                            "AudioSettings.json",    "ValueGroups/Values.json",
                                            "ValueGroups/Music.json"};
    const std::uint64_t rounds = EnvNumber("RINGFALL_FUZZ_ROUNDS", 120);
    // The budget is checked between rounds, so a round that has started is finished even when it
    // runs over.
    const auto budget = std::chrono::seconds(EnvNumber("RINGFALL_FUZZ_SECONDS", 20));
    Mutator mutator(EnvNumber("RINGFALL_FUZZ_SEED", 20240611));
    const auto start = std::chrono::steady_clock::now();
    std::uint64_t ran = 0, refused = 0, played = 0, malformed = 0;
    for (; ran < rounds && std::chrono::steady_clock::now() - start < budget; ++ran) {
        // Takes the files in turn: with seven files and 120 rounds, the first gets 18 mutants and
        // the others 17 each.
        const std::string& name = files[ran % files.size()];
        const fs::path file = assets_.path() / name;
        const std::string original = ReadAll(file);
        const std::string mutant = mutator.Mutate(original);
        // The temporary stream closes at the end of this statement, so the mutant is on disk
        // before the game reads it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << mutant;
        engine::LogCapture log;
        // Syntax errors are cheap to find: only the loading is worth running for them.
        const bool wellFormed = json::accept(mutant);
        // Counted apart from the outcome: a malformed mutant is also counted as refused or played.
        if (!wellFormed) ++malformed;
        const std::string refusal = Play(wellFormed ? 150 : 1);
        if (refusal.empty()) {
            ++played;
        } else {
            ++refused;
            // One entry must be both an error and mention a .json file. The text of the exception
            // is not enough by itself.
            bool named = false;
            for (const engine::LogEntry& entry : log.entries())
                named = named || (entry.level == engine::LogLevel::Error &&
                                  entry.message.find(".json") != std::string::npos);
            EXPECT_TRUE(named) << name << " was refused (" << refusal
                               << ") without an error naming a file; mutant:\n"
                               << mutant.substr(0, 2000);
        }
        // The check above does not end the test, so the file is restored after a failure too.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << original;
        if (::testing::Test::HasFailure()) break;
    }
    std::cout << "[ FUZZ     ] " << ran << " rounds: " << refused << " refused, " << played << " played, "
              << malformed << " malformed JSON\n";
    EXPECT_GT(ran, 0u);
}

}  // namespace
