/*
 * Checks how JSON files in the assets folder become typed settings objects that are cached by
 * name, and what is logged when that fails. The fixture points the engine at a temporary folder,
 * so a test writes its own files, loads them by name without the .json ending, then looks at the
 * object and the log. The small asset types read their fields through an AssetReader in FromAsset;
 * a field that cannot be read ends the load with null and nothing cached. The last tests use a
 * reader on a parsed document and the choice of the assets folder without the fixture.
 */
#include "engine/assets/assets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "tests/support/headless_fixture.h"

namespace {

namespace fs = std::filesystem;
using engine::AssetReader;
using engine::Assets;
using engine::LogLevel;
using engine::SettingsAsset;

struct Tuning : SettingsAsset {
    int count = 0;
    float speed = 0.f;
    std::string label;
    bool enabled = false;
    engine::Color tint;
    engine::Vec3 offset{};
    std::vector<int> steps;
    double limit = 0.0;
    float ratio = 0.f;

    // Only count is read without a default, which makes it the one required field. It is also read
    // first, so a bad file that is meant to fail on another field must still supply a valid count.
    static std::unique_ptr<Tuning> FromAsset(const AssetReader& reader) {
        auto tuning = std::make_unique<Tuning>();
        tuning->count = reader.Get<int>("count");
        tuning->speed = reader.Get<float>("speed", 1.5f);
        tuning->label = reader.Get("label", "none");
        tuning->enabled = reader.Get<bool>("enabled", false);
        tuning->tint = reader.GetColor("tint", engine::Color::White());
        tuning->offset = reader.GetVec3("offset", engine::Vec3(0.f));
        // An absent "steps" gives no elements and no error. Each element comes as a reader of its
        // own that knows its index, so a bad second element is reported as steps[1].
        for (const AssetReader& step : reader.Array("steps"))
            tuning->steps.push_back(step.As<int>());
        // A missing "limits" section is not an error here: the child reader then finds no "max"
        // and the default 10 applies. The child adds its own name to the path, as in limits.max.
        tuning->limit = reader.Child("limits").Get<double>("max", 10.0);
        // Both ends belong to the range and a value outside it is an error, not clamped: 1.5 fails
        // the load.
        tuning->ratio = reader.GetInRange<float>("ratio", 0.5f, 0.f, 1.f);
        return tuning;
    }
};

/// Has no FromAsset: only reachable through a registered "type".
struct Unbuildable : SettingsAsset {};

// Reads nothing, so a JSON object with any fields builds it. It stands for an asset that exists
// but is not the class asked for.
struct Other : SettingsAsset {
    static std::unique_ptr<Other> FromAsset(const AssetReader&) { return std::make_unique<Other>(); }
};

/// Refers to another asset of its kind by name.
struct Link : SettingsAsset {
    // Not owned: it points at the same object that a load of that name returns to everyone else.
    Link* next = nullptr;
    static std::unique_ptr<Link> FromAsset(const AssetReader& reader) {
        auto link = std::make_unique<Link>();
        // Loads the referenced asset while this one is still being built, so a chain is followed
        // to its end by recursion. A reference that cannot be loaded fails this asset too, instead
        // of leaving next null.
        if (reader.Has("next")) link->next = engine::Resources::Load<Link>(reader.Get<std::string>("next"));
        return link;
    }
};

class AssetsTest : public testing_support::HeadlessTest {
  protected:
    // Registers the names a "type" field may use. This runs before every test, so registering a
    // name again in the same process must be harmless. Unbuildable is left out on purpose of the
    // untyped case below.
    void SetUp() override {
        Assets::RegisterType<Tuning>("Tuning");
        Assets::RegisterType<Other>("Other");
        Assets::RegisterType<Link>("Link");
        HeadlessTest::SetUp();
    }

    engine::EngineConfig MakeConfig() override {
        engine::EngineConfig config = HeadlessTest::MakeConfig();
        config.assetsDir = root_.path();
        return config;
    }

    // Creates missing folders and replaces an earlier file of the same name. The stream is a
    // temporary, so the text is flushed and the file closed before the next statement loads it.
    void Write(const std::string& name, const std::string& text) {
        const fs::path path = root_.path() / (name + ".json");
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    // Must build the path the same way as Write, because tests search log messages for this exact
    // text.
    std::string FileOf(const std::string& name) const { return (root_.path() / (name + ".json")).string(); }
    Assets& assets() { return engine().Service<Assets>(); }

    // Made with the fixture object, before SetUp runs, so MakeConfig can hand out its path. Every
    // test has its own fixture object and so its own folder.
    testing_support::TempDir root_;
};

TEST_F(AssetsTest, LoadsOnceAndReturnsTheSameObjectEveryTime) {
    // Speed is written as an integer and the last step as 3.0: a whole number fits a float field,
    // and a number without a fraction fits an int field.
    Write("Groups/Tuning", R"({"type": "Tuning", "count": 3, "speed": 2, "label": "fast", "enabled": true,
        "tint": "#FF800040", "offset": [1, 2.5, -3], "steps": [1, 2, 3.0], "limits": {"max": 99.5}})");
    Tuning* first = engine::Resources::Load<Tuning>("Groups/Tuning");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), "Groups/Tuning");
    EXPECT_EQ(first->count, 3);
    EXPECT_EQ(first->speed, 2.f);
    EXPECT_EQ(first->label, "fast");
    EXPECT_TRUE(first->enabled);
    // The hex pairs are red, green, blue and alpha: FF is 255/255, 80 is 128/255, 00 is 0 and 40
    // is 64/255.
    EXPECT_EQ(first->tint, engine::Color(1.f, 128.f / 255.f, 0.f, 64.f / 255.f));
    EXPECT_EQ(first->offset, engine::Vec3(1.f, 2.5f, -3.f));
    EXPECT_EQ(first->steps, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(first->limit, 99.5);

    // A changed file is not read again: the cached object is the asset for the whole run.
    Write("Groups/Tuning", R"({"type": "Tuning", "count": 4})");
    EXPECT_EQ(assets().Load<Tuning>("Groups/Tuning"), first);
    // Asking for the base class gives the same object, so the requested class need not be the
    // exact class of the asset.
    EXPECT_EQ(assets().Load<SettingsAsset>("Groups/Tuning"), first);
    EXPECT_EQ(log().Count(LogLevel::Error), 0);
}

TEST_F(AssetsTest, OptionalFieldsTakeTheirDefaultsAndAnUntypedFileUsesTheRequestedClass) {
    // Without a "type" field the class named in the Load call decides what is built.
    Write("Plain", R"({"count": -2})");
    const Tuning* plain = assets().Load<Tuning>("Plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->count, -2);
    EXPECT_EQ(plain->speed, 1.5f);
    EXPECT_EQ(plain->label, "none");
    EXPECT_EQ(plain->tint, engine::Color::White());
    EXPECT_TRUE(plain->steps.empty());
    EXPECT_EQ(plain->limit, 10.0);
}

struct BadAsset {
    const char* case_;
    const char* name;
    std::optional<std::string> json;  ///< No file at all when unset.
    // Every one of these pieces must appear in the single error that the load logs.
    std::vector<std::string> mentions;
};

// All rows share one folder and one cache. The name Huge is used twice, which works because Write
// replaces the file and a failed load is not cached, so the second row is read afresh.
TEST_F(AssetsTest, BadAssetsLogAnErrorNamingFileAndFieldAndReturnNull) {
    // One zero here and 4999 from the loop make 5000 elements, above the limit of 4096.
    std::string longList = R"({"count": 1, "steps": [0)";
    for (int i = 1; i < 5000; ++i)
        longList += ",0";
    longList += "]}";
    // The label alone is 17 MiB, above the 16 MiB limit. The text is otherwise valid, so its size
    // is the only reason to refuse it.
    const std::string huge = R"({"count": 1, "label": ")" + std::string(17u << 20, 'x') + "\"}";
    // In the overflow row the third line holds two spaces, seven characters for the quoted
    // "speed", a colon and a space, so the number starts at column 12, where the error must point.
    const BadAsset cases[] = {
        {"missing file", "Missing", std::nullopt, {"file not found"}},
        {"malformed JSON", "Broken", R"({"type": "Tuning", "count": 3,)", {"malformed JSON"}},
        {"not an object", "List", "[1, 2]", {"expected a JSON object"}},
        {"wrong field type",
         "Wrong",
         R"({"type": "Tuning", "count": "three"})",
         {"field 'count'", "expected an integer"}},
        {"missing field", "NoCount", R"({"type": "Tuning"})", {"field 'count'", "required field is missing"}},
        {"fraction for an integer", "Half", R"({"count": 2.5})", {"field 'count'", "expected an integer"}},
        {"integer out of range", "Huge", R"({"count": 3000000000})", {"field 'count'", "from -2147483648"}},
        {"optional field of the wrong type",
         "Speed",
         R"({"count": 1, "speed": "quick"})",
         {"field 'speed'", "expected a number"}},
        {"bad array element",
         "Steps",
         R"({"count": 1, "steps": [1, "x"]})",
         {"field 'steps[1]'", "expected an integer"}},
        {"bad nested field",
         "Limits",
         R"({"count": 1, "limits": {"max": true}})",
         {"field 'limits.max'", "expected a number"}},
        {"bad colour", "Tint", R"({"count": 1, "tint": "#12345G"})", {"field 'tint'", "expected a colour"}},
        {"colour channel above one", "Tint255", R"({"count": 1, "tint": [255, 0, 0]})", {"field 'tint'"}},
        {"short vector", "Offset", R"({"count": 1, "offset": [1, 2]})", {"field 'offset'", "[x, y, z]"}},
        {"unknown type",
         "Alien",
         R"({"type": "Spaceship"})",
         {"field 'type'", "unknown asset type 'Spaceship'"}},
        {"type not a string", "TypeNumber", R"({"type": 5})", {"field 'type'", "expected a string"}},
        {"number outside its range",
         "Ratio",
         R"({"count": 1, "ratio": 1.5})",
         {"field 'ratio'", "expected a number from 0 to 1, got 1.5"}},
        {"number too large for a double",
         "Overflow",
         "{\n  \"count\": 1,\n  \"speed\": 1e400\n}",
         {"line 3, column 12", "number overflow parsing '1e400'"}},
        {"array longer than any asset needs",
         "LongList",
         longList,
         {"field 'steps'", "expected at most 4096 elements"}},
        {"file larger than any asset needs", "Huge", huge, {"more than the 16 MiB"}},
    };
    for (const BadAsset& c : cases) {
        SCOPED_TRACE(c.case_);
        if (c.json) Write(c.name, *c.json);
        // Clearing for each row lets the count below be exactly one and makes the last entry
        // belong to this row.
        log().Clear();
        EXPECT_EQ(assets().Load<Tuning>(c.name), nullptr);
        // Asserted, not just expected, because back() on an empty list of entries is undefined.
        ASSERT_EQ(log().Count(LogLevel::Error), 1);
        const std::string& message = log().entries().back().message;
        EXPECT_NE(message.find(FileOf(c.name)), std::string::npos) << message;
        for (const std::string& text : c.mentions)
            EXPECT_NE(message.find(text), std::string::npos) << message;
        EXPECT_FALSE(assets().IsLoaded(c.name));
    }
}

TEST_F(AssetsTest, NamesOutsideTheAssetsFolderAreRefused) {
    // Puts a real, loadable file beside the assets folder, so a refusal must come from the name
    // and not from a missing file.
    Write("../Outside", R"({"count": 1})");
    // The last name climbs out only after entering a folder: Groups/../../Outside comes to
    // ../Outside.
    for (const char* name : {"../Outside", "/etc/passwd", "", "Groups/../../Outside"}) {
        log().Clear();
        EXPECT_EQ(assets().Load<Tuning>(name), nullptr) << name;
        EXPECT_TRUE(log().Contains(LogLevel::Error, "not a relative name")) << name;
    }
}

TEST_F(AssetsTest, AFailedLoadIsRetriedOnceTheFileIsFixed) {
    Write("Later", R"({"count": "x"})");
    // A failure leaves nothing behind under the name, unlike a success, after which the file is
    // not read again.
    EXPECT_EQ(assets().Load<Tuning>("Later"), nullptr);
    Write("Later", R"({"count": 8})");
    const Tuning* fixed = assets().Load<Tuning>("Later");
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->count, 8);
}

TEST_F(AssetsTest, AnAssetOfAnotherTypeIsRefusedAndStaysUsableAsItsOwn) {
    Write("Thing", R"({"type": "Other"})");
    // The file's "type" wins over the class asked for, so an Other is what the file describes and
    // the Tuning request is refused.
    EXPECT_EQ(assets().Load<Tuning>("Thing"), nullptr);
    EXPECT_TRUE(log().Contains(LogLevel::Error, FileOf("Thing")));
    EXPECT_TRUE(log().Contains(LogLevel::Error, "is a Other, not a Tuning"));
    EXPECT_NE(assets().Load<Other>("Thing"), nullptr);

    // No "type" and a class without FromAsset: nothing says what to build.
    Write("Untyped", "{}");
    EXPECT_EQ(assets().Load<Unbuildable>("Untyped"), nullptr);
    EXPECT_TRUE(log().Contains(LogLevel::Error, "has no \"type\" field"));
}

TEST_F(AssetsTest, ReferencedAssetsAreSharedAndCyclesOrMissingReferencesFailTheWholeChain) {
    Write("Chain/A", R"({"type": "Link", "next": "Chain/B"})");
    Write("Chain/B", R"({"type": "Link", "next": "Chain/C"})");
    Write("Chain/C", R"({"type": "Link"})");
    Link* a = assets().Load<Link>("Chain/A");
    ASSERT_NE(a, nullptr);
    // Loading A already loaded B and C on the way, so these loads return the pointers that the
    // links hold.
    EXPECT_EQ(a->next, assets().Load<Link>("Chain/B"));
    EXPECT_EQ(a->next->next, assets().Load<Link>("Chain/C"));

    Write("Loop/A", R"({"type": "Link", "next": "Loop/B"})");
    Write("Loop/B", R"({"type": "Link", "next": "Loop/A"})");
    EXPECT_EQ(assets().Load<Link>("Loop/A"), nullptr);
    // The whole loop gives one error, not one per link. The log was not cleared before, so this
    // also shows that the good chain logged none.
    EXPECT_EQ(log().Count(LogLevel::Error), 1);
    EXPECT_TRUE(log().Contains(LogLevel::Error, "cycle: Loop/A -> Loop/B -> Loop/A"));
    EXPECT_FALSE(assets().IsLoaded("Loop/A") || assets().IsLoaded("Loop/B"));

    Write("Dangling", R"({"type": "Link", "next": "Nowhere"})");
    log().Clear();
    EXPECT_EQ(assets().Load<Link>("Dangling"), nullptr);
    EXPECT_TRUE(log().Contains(LogLevel::Error, "Could not load asset 'Dangling'"));
    // The log names the file at the end of the reference as well as the asset that was asked for,
    // so the broken link can be found.
    EXPECT_TRUE(log().Contains(LogLevel::Error, FileOf("Nowhere") + ": file not found"));
}

TEST_F(AssetsTest, ReadHandsOverPartOfAFileWithoutBuildingOrCachingIt) {
    Write("Scene", R"({"type": "Tuning", "count": 3, "effects": {"burst": {"size": 0.5}}})");
    float size = 0.f;
    // The callback has to run before Read returns, since it writes to the local size that is
    // checked next.
    EXPECT_TRUE(assets().Read(
        "Scene", [&](const AssetReader& r) { size = r.Child("effects").Child("burst").Get<float>("size"); }));
    EXPECT_EQ(size, 0.5f);
    EXPECT_FALSE(assets().IsLoaded("Scene"));

    struct Case {
        const char* what;
        const char* name;
        const char* mentions;
    };
    Write("Broken", R"({"effects": )");
    const Case cases[] = {
        {"missing file", "Nowhere", "file not found"},
        {"malformed file", "Broken", "malformed JSON"},
        {"the reader's own failure", "Scene", "effects.burst.size"},
        {"outside the folder", "../Scene", "not a relative name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log().Clear();
        // In Scene, size is the number 0.5, so asking for a string throws inside the callback.
        // Read turns that into false and a logged error with the full field path.
        EXPECT_FALSE(assets().Read(c.name, [](const AssetReader& r) {
            r.Child("effects").Child("burst").Get<std::string>("size");
        }));
        EXPECT_TRUE(log().Contains(LogLevel::Error, c.mentions));
    }
}

TEST(AssetReaderTest, ColoursAndVectorsAcceptTheirDocumentedForms) {
    const nlohmann::json doc = nlohmann::json::parse(R"({
        "rgb": [0.5, 0.25, 1], "rgba": [0, 0, 0, 0.5], "hex": "#336699", "hexa": "#33669980",
        "v2": [1, -2], "iv2": [3, 4], "iv3": [5, 6, 7.0], "big": 9000000000, "ratio": 0.1})");
    // There is no file behind "Doc.json": the name only labels errors, as the message at the end
    // shows.
    const AssetReader reader(doc, "Doc.json", "");
    EXPECT_EQ(reader.GetColor("rgb"), engine::Color(0.5f, 0.25f, 1.f, 1.f));
    EXPECT_EQ(reader.GetColor("rgba"), engine::Color(0.f, 0.f, 0.f, 0.5f));
    // Six digits leave alpha at 1. 0x33 is 51, so red is 51/255 or 0.2; green is 0.4 and blue 0.6.
    EXPECT_EQ(reader.GetColor("hex"), engine::Color(0x33 / 255.f, 0x66 / 255.f, 0x99 / 255.f, 1.f));
    EXPECT_EQ(reader.GetColor("hexa").a, 0x80 / 255.f);
    EXPECT_EQ(reader.GetColor("absent", engine::Color::Red()), engine::Color::Red());
    EXPECT_EQ(reader.GetVec2("v2"), engine::Vec2(1.f, -2.f));
    EXPECT_EQ(reader.GetIVec2("iv2"), engine::IVec2(3, 4));
    EXPECT_EQ(reader.GetIVec3("iv3"), engine::IVec3(5, 6, 7));
    EXPECT_EQ(reader.Get<std::int64_t>("big"), 9000000000);
    EXPECT_EQ(reader.Get<double>("ratio"), 0.1);
    // The same field read as a 64-bit integer above. 9000000000 is beyond 2147483647, so the
    // narrower read throws instead of wrapping.
    EXPECT_THROW(reader.Get<int>("big"), engine::AssetError);
    try {
        // Child does not fail on the missing section; the required Get does, which is why the path
        // in the message includes both names.
        reader.Child("nested").Get<int>("deep");
        FAIL() << "a required field of a missing section must throw";
    } catch (const engine::AssetError& e) {
        EXPECT_STREQ(e.what(), "Doc.json: field 'nested.deep': required field is missing");
    }
}

TEST(ResolveAssetsDirTest, AnOverrideWinsOverTheEnvironment) {
    const char* old = std::getenv("RINGFALL_ASSETS");
    // Copied at once, because the setenv below may invalidate the text that getenv returned.
    // Afterwards old is only tested for null.
    const std::string saved = old ? old : "";
    setenv("RINGFALL_ASSETS", "/from/env", 1);
    EXPECT_EQ(engine::ResolveAssetsDir("/from/flag"), fs::path("/from/flag"));
    EXPECT_EQ(engine::ResolveAssetsDir(""), fs::path("/from/env"));
    unsetenv("RINGFALL_ASSETS");
    // Beside the test program there is no assets folder, so the source tree's is used.
    EXPECT_TRUE(fs::is_directory(engine::ResolveAssetsDir("")));
    // Puts the variable back for later tests in this process. If it was not set at the start, the
    // unsetenv above has already restored that state.
    if (old) setenv("RINGFALL_ASSETS", saved.c_str(), 1);
}

}  // namespace
