// Broken tuning and stage templates: the game refuses to start, naming the file and the field.
#include <nlohmann/json.hpp>

#include <fstream>
#include <optional>

#include "engine/assets/assets.h"
#include "engine/core/errors.h"
#include "tests/game/game_fixture.h"

namespace {

namespace fs = std::filesystem;

/// A copy of the game's assets in which one test changes one value.
class ContentValidationTest : public testing_support::HeadlessTest {
  protected:
    // The copy is made before the base SetUp runs, so the folder that MakeConfig names is already
    // filled when an engine is first built from it.
    void SetUp() override {
        // Without the recursive option only the files at the top would be copied, and Scenes/Main
        // lies in a subfolder.
        fs::copy(engine::ResolveAssetsDir({}), assets_.path(), fs::copy_options::recursive);
        HeadlessTest::SetUp();
    }

    engine::EngineConfig MakeConfig() override {
        engine::EngineConfig config = HeadlessTest::MakeConfig();
        config.assetsDir = assets_.path();
        return config;
    }

    // Assets are named by their path without the extension, so "Scenes/Main" gives
    // Scenes/Main.json inside the copy. The test also builds the expected error text from this
    // path.
    fs::path FileOf(const std::string& asset) const { return assets_.path() / (asset + ".json"); }

    /// Sets (or, with no value, removes) the value at `pointer` in the asset's file.
    void Patch(const std::string& asset, const std::string& pointer,
               const std::optional<nlohmann::json>& value) {
        nlohmann::json document;
        // The temporary stream closes at the end of this statement, before the same file is opened
        // again for writing below.
        std::ifstream(FileOf(asset)) >> document;
        const nlohmann::json::json_pointer at(pointer);
        if (value) {
            // On a non-const document this creates object members that are missing, so a misspelt
            // pointer would add a new field and leave the intended one as shipped.
            document[at] = *value;
        } else {
            // Erasing goes through the parent: "/templates/2/variants" removes the key "variants"
            // from "/templates/2". Erasing by key works on objects only; an array element as the
            // last step would throw.
            document[at.parent_pointer()].erase(at.back());
        }
        std::ofstream(FileOf(asset)) << document.dump(2);
    }

    testing_support::TempDir assets_{"ringfall-assets"};
};

TEST_F(ContentValidationTest, EveryBrokenValueIsRefusedNamingTheFileAndTheField) {
    // The same place is written twice, as the JSON pointer to patch ("/templates/3/variants/1")
    // and as the game reports it ("templates[3].variants[1]"). `says` is a fragment expected in
    // that same message.
    struct Case {
        const char* asset;
        const char* pointer;
        std::optional<nlohmann::json> value;  ///< Removed when unset.
        const char* field;
        const char* says;
    };
    using nlohmann::json;
    // Slots count from 0: ten P's fill slots 0 to 9, so the X after them is slot 10. A boost of 16
    // is one past the last of 16 slots.
    const Case cases[] = {
        // Tuning: values that crashed the physics or kept the run from ever ending.
        {"Scenes/Main", "/ring/outerRadius", 1e20, "ring.outerRadius", "got 1e+20"},
        {"Scenes/Main", "/ring/innerRadius", 0, "ring.innerRadius", "expected a number from"},
        {"Scenes/Main", "/ring/height", -0.4, "ring.height", "got -0.4"},
        {"Scenes/Main", "/rodRadius", -0.5, "rodRadius", "got -0.5"},
        {"Scenes/Main", "/ball/size", -1, "ball.size", "got -1"},
        {"Scenes/Main", "/ball/maxVel", 0, "ball.maxVel", "got 0"},
        {"Scenes/Main", "/ball/jumpSpeed", 1e9, "ball.jumpSpeed", "got 1000000000"},
        {"Scenes/Main", "/ball/minAndMaxAngularVel", json::array({400, 100}), "ball.minAndMaxAngularVel",
         "min <= max"},
        {"Scenes/Main", "/level/space", -3, "level.space", "got -3"},
        {"Scenes/Main", "/gravity", json::array({0, 26, 0}), "gravity", "must point down"},
        {"Scenes/Main", "/gravity", json::array({1e6, -26, 0}), "gravity", "sideways"},
        {"Scenes/Main", "/fixedDeltaTime", 0, "fixedDeltaTime", "got 0"},
        {"Scenes/Main", "/fixedDeltaTime", 1e-7, "fixedDeltaTime", "got 1e-07"},
        {"Scenes/Main", "/camera/fieldOfView", 180, "camera.fieldOfView", "got 180"},
        {"Scenes/Main", "/spatterImages", 30000, "spatterImages", "from 1 to 64, got 30000"},
        // Stage templates: patterns of the wrong length or with other characters, and their lists.
        {"Stages", "/start", std::string(40, 'P'), "start",
         "expected 16 slots (the ring in Scenes/Main has 16), got 40"},
        {"Stages", "/start", std::string(16, 'P'), "start", "without a gap"},
        {"Stages", "/templates/3/variants/1", "PPPEPPPPPPPP---", "templates[3].variants[1]", "got 15"},
        {"Stages", "/templates/0/variants/0", "PPPPPPPPPPX-----", "templates[0].variants[0]",
         "slot 10 is 'X'"},
        {"Stages", "/templates/0/variants/0", "PPPPPPPPPP\t-----", "templates[0].variants[0]",
         "slot 10 is byte 0x09"},
        {"Stages", "/templates/1/variants", "PPPPP---PPPPP---", "templates[1].variants", "expected an array"},
        {"Stages", "/templates/2/variants", std::nullopt, "templates[2].variants",
         "required field is missing"},
        {"Stages", "/templates/2/variants", json::array(), "templates[2].variants", "at least one pattern"},
        {"Stages", "/templates/2/boost", 16, "templates[2].boost", "from -1 to 15, got 16"},
        {"Stages", "/templates/2/boost", 0, "templates[2].boost", "not a gap"},
        {"Stages", "/templates/0/probability", -1, "templates[0].probability", "got -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.asset) + " " + c.pointer);
        // The text is kept as it was read, since Patch rewrites the whole file in its own layout.
        // The lambda's scope closes the reader before Patch writes.
        const std::string original = [&] {
            std::ifstream in(FileOf(c.asset));
            return std::string(std::istreambuf_iterator<char>(in), {});
        }();
        Patch(c.asset, c.pointer, c.value);
        RestartEngine();
        // Clearing after the restart leaves only what adding the service logs, so an earlier
        // case's error can't satisfy this one.
        log().Clear();
        // An EXPECT rather than an ASSERT, so that a failure still reaches the line that restores
        // the file and the remaining cases run.
        EXPECT_THROW(engine().AddService<GameContent>(), engine::AssetError) << "the game must not start";
        const std::string wanted = FileOf(c.asset).string() + ": field '" + c.field + "': ";
        bool named = false;
        for (const engine::LogEntry& entry : log().entries()) {
            // Level, place and reason must all be found in one entry; matches spread over several
            // entries don't count.
            named = named || (entry.level == engine::LogLevel::Error &&
                              entry.message.find(wanted) != std::string::npos &&
                              entry.message.find(c.says) != std::string::npos);
        }
        EXPECT_TRUE(named) << "no error says \"" << wanted << "..." << c.says << "\"; the last line is: "
                           << (log().entries().empty() ? "(none)" : log().entries().back().message);
        // Each case must start from intact files, or the previous broken value could be the one
        // reported. The last check relies on this too.
        std::ofstream(FileOf(c.asset)) << original;
    }
    // The shipped assets themselves pass.
    RestartEngine();
    EXPECT_NO_THROW(engine().AddService<GameContent>());
}

}  // namespace
