// The logging facade: the tag filter of each output, the text it writes, the choice of outputs per
// platform (once per run), the shipped configuration, and the game's own small copy.
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "engine/assets/asset_reader.h"
#include "engine/assets/assets.h"
#include "engine/core/game_object.h"
#include "engine/core/lifetime.h"
#include "game/debug/u_debug.h"
#include "tests/support/headless_fixture.h"
#include "udebug/combined_debugger.h"
#include "udebug/debugger.h"
#include "udebug/register_debugger_types.h"
#include "udebug/u_debug.h"
#include "udebug/u_debug_settings.h"

namespace {

using engine::LogLevel;
using quillo::qudebug::DebugContext;
using quillo::qudebug::DebuggerSettings;
using quillo::qudebug::TagAndActive;
using Tags = std::vector<std::string>;

/// An output that keeps what it would write.
class RecordingDebugger : public quillo::qudebug::Debugger {
  public:
    // Builds the output from its JSON asset, reading just the "settings" child. `lines` starts
    // empty, so a freshly loaded recorder has no memory of earlier messages.
    static std::unique_ptr<RecordingDebugger> FromAsset(const engine::AssetReader& reader) {
        auto debugger = std::make_unique<RecordingDebugger>();
        debugger->settings = DebuggerSettings::FromAsset(reader.Child("settings"));
        return debugger;
    }
    // Lets a test swap the filter of an output that is already in use, including one loaded from
    // an asset.
    void SetSettings(DebuggerSettings s) { settings = std::move(s); }
    std::vector<std::string> lines;

  protected:
    // Reached after the base class has applied the tag filter, so the size of `lines` tells
    // whether a message got through, and its entries hold the final text.
    void WriteDebug(const std::string& message, const DebugContext& context, const Tags& tags) override {
        lines.push_back(BuildString(message, context, tags));
    }
};

// Builds settings in one expression for the case tables. The first list is the white list, the
// second the black list; tags are written out unless the caller turns that off.
DebuggerSettings Filter(std::vector<TagAndActive> white, std::vector<TagAndActive> black,
                        bool debugTags = true) {
    DebuggerSettings s;
    s._whiteList = std::move(white);
    s._blackList = std::move(black);
    s._debugTags = debugTags;
    return s;
}

TEST(DebuggerTest, ATaggedMessageIsWrittenWhenItsTagsAreAllowed) {
    struct Case {
        const char* label;
        DebuggerSettings settings;
        Tags tags;
        bool written;
    };
    // Rules behind the rows: an untagged message passes, one black-listed tag blocks the message,
    // and otherwise a single white-listed tag is enough. A list without active entries does not
    // restrict. So {"Ads", "Net"} with "Ads" white and "Net" black is dropped, while "Net" passes
    // when the sole white entry is inactive.
    const Case cases[] = {
        {"no tags, white list set", Filter({{"Ads", true}}, {}), {}, true},
        {"no tags, black list set", Filter({}, {{"Ads", true}}), {}, true},
        {"white-listed tag", Filter({{"Ads", true}}, {}), {"Ads"}, true},
        {"tag not on the white list", Filter({{"Ads", true}}, {}), {"Net"}, false},
        {"one of two on the white list", Filter({{"Ads", true}}, {}), {"Net", "Ads"}, true},
        {"black-listed tag", Filter({}, {{"Ads", true}}), {"Ads"}, false},
        {"black list beats white list", Filter({{"Ads", true}}, {{"Net", true}}), {"Ads", "Net"}, false},
        {"no lists", Filter({}, {}), {"Ads"}, true},
        {"inactive white entry", Filter({{"Ads", false}}, {}), {"Net"}, true},
        {"inactive black entry", Filter({}, {{"Ads", false}}), {"Ads"}, true},
        {"case matters", Filter({}, {{"ads", true}}), {"Ads"}, true},
    };
    for (const auto& c : cases) {
        // Untagged rows are settled by the second operand, so this line makes no demand on what
        // IsTagsAllowed returns for an empty list. The recorder below checks them through the full
        // Debug call.
        EXPECT_EQ(c.settings.IsTagsAllowed(c.tags) || c.tags.empty(), c.written) << c.label;
        // A new recorder for each row keeps the expected count at 0 or 1.
        RecordingDebugger debugger;
        debugger.SetSettings(c.settings);
        debugger.Debug("Loaded", DebugContext(), c.tags);
        EXPECT_EQ(debugger.lines.size(), c.written ? 1u : 0u) << c.label;
    }
}

TEST(DebuggerTest, ActiveListsKeepTheirOrderAndInactiveEntriesDropOut) {
    // B and X are inactive: the white list shrinks from A, B, C to A, C without reordering, and
    // the black list keeps just Y.
    const DebuggerSettings s = Filter({{"A", true}, {"B", false}, {"C", true}}, {{"X", false}, {"Y", true}});
    EXPECT_EQ(s.WhiteList(), (Tags{"A", "C"}));
    EXPECT_EQ(s.BlackList(), (Tags{"Y"}));
    EXPECT_TRUE(DebuggerSettings().WhiteList().empty());
}

class DebuggerContextTest : public testing_support::HeadlessTest {};

TEST_F(DebuggerContextTest, BuildStringWritesTheMessageTheContextAndTheTags) {
    engine::GameObject& player = engine::GameObject::Create("Player");
    engine::GameObject& gone = engine::GameObject::Create("Gone");
    // Taken before the object is destroyed, so the context refers to something that no longer
    // exists when the text is built. The expected text is the same as with no context.
    DebugContext goneRef(&gone);
    engine::DestroyImmediate(gone);
    struct Case {
        const char* label;
        DebugContext context;
        Tags tags;
        bool debugTags;
        const char* text;
    };
    // The text is the message, a space, "- " and the name if the context is alive, then ":[", the
    // tags joined by commas, and "]". Turning tags off empties the brackets but does not remove
    // them, as in "Loaded - Player:[]".
    const Case cases[] = {
        {"nothing", DebugContext(), {}, true, "Loaded :[]"},
        {"context and tags", DebugContext(&player), {"Ads", "Net"}, true, "Loaded - Player:[Ads,Net]"},
        {"one tag", DebugContext(), {"Ads"}, true, "Loaded :[Ads]"},
        {"destroyed context", goneRef, {"Ads"}, true, "Loaded :[Ads]"},
        {"tags not written", DebugContext(&player), {"Ads", "Net"}, false, "Loaded - Player:[]"},
    };
    for (const auto& c : cases) {
        RecordingDebugger debugger;
        // Empty lists let every row through, so the text alone is under test.
        debugger.SetSettings(Filter({}, {}, c.debugTags));
        debugger.Debug("Loaded", c.context, c.tags);
        // An assertion that stops the test, because the next line reads the first element.
        ASSERT_EQ(debugger.lines.size(), 1u) << c.label;
        EXPECT_EQ(debugger.lines[0], c.text) << c.label;
    }
}

/// An engine whose assets folder the test writes, on the platform `platform_`.
class UDebugSettingsTest : public testing_support::HeadlessTest {
  protected:
    void SetUp() override {
        // Links the "type" name in the JSON files to RecordingDebugger::FromAsset. It is done
        // before the engine starts, so the name is known by the time an asset is loaded.
        engine::Assets::RegisterType<RecordingDebugger>("RecordingDebugger");
        HeadlessTest::SetUp();
    }
    // Read when an engine starts, so a change to platform_ has no effect on one that is already
    // running.
    engine::EngineConfig MakeConfig() override {
        auto config = HeadlessTest::MakeConfig();
        config.assetsDir = assets_.path();
        config.platform = platform_;
        return config;
    }
    // The name may contain a folder, as "Out/A" does, so the parent folders are created first. The
    // temporary stream closes at the end of its statement, which leaves the file complete for the
    // next load.
    void WriteAsset(const std::string& name, const std::string& json) {
        const auto file = assets_.path() / (name + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << json;
    }
    // Gives the same object that the settings refer to, not a fresh copy; this is why a test can
    // read here the lines written through UDebug.
    RecordingDebugger& Recorder(const std::string& name) {
        return *engine::Resources::Load<RecordingDebugger>(name);
    }
    void WriteRecorders() {
        for (const char* name : {"A", "B", "C"})
            WriteAsset(std::string("Out/") + name,
                       R"({"type": "RecordingDebugger", "settings": {"_debugTags": true}})");
    }

    std::string platform_ = "linux";
    testing_support::TempDir assets_;
};

// The engine runs on "linux". The Android entry is passed over, and "Linux" matches in spite of
// its capital letter. Of its outputs A is active and C is not, so A alone receives the messages.
// The third entry would match too, but comes too late.
TEST_F(UDebugSettingsTest, TheFirstEntryForThePlatformChoosesItsActiveOutputs) {
    WriteRecorders();
    WriteAsset("UDebugSettings", R"({"type": "UDebugSettings", "_debuggers": [
        {"platform": "Android", "debuggers": [{"debugger": "Out/C", "active": true}]},
        {"platform": "Linux", "debuggers": [{"debugger": "Out/A", "active": true},
                                            {"debugger": "Out/C", "active": false}]},
        {"platform": "linux", "debuggers": [{"debugger": "Out/B", "active": true}]}]})");
    quillo::qudebug::UDebug::Debug("Loaded", "Ads");
    quillo::qudebug::UDebug::Debug("Shown");
    EXPECT_EQ(Recorder("Out/A").lines, (Tags{"Loaded :[Ads]", "Shown :[]"}));
    EXPECT_TRUE(Recorder("Out/B").lines.empty()) << "a later entry for the same platform is ignored";
    EXPECT_TRUE(Recorder("Out/C").lines.empty());

    auto* settings = quillo::qudebug::UDebugSettings::Default();
    ASSERT_NE(settings, nullptr);
    // Asks for a platform other than the running one: C counts here because its Android entry is
    // active, although the Linux entry switches it off.
    EXPECT_EQ(settings->GetDebugger(engine::RuntimePlatform::Android)->size(), 1u);
    EXPECT_EQ(settings->GetDebugger(engine::RuntimePlatform::IPhonePlayer)->size(), 0u)
        << "no entry: outputs none, but a debugger all the same";
}

TEST_F(UDebugSettingsTest, TheOutputsAreChosenOncePerRun) {
    WriteRecorders();
    WriteAsset("UDebugSettings", R"({"type": "UDebugSettings", "_debuggers": [
        {"platform": "Linux", "debuggers": [{"debugger": "Out/A", "active": true}]}]})");
    // This first use fixes the outputs for the run. It has to come before the settings are edited
    // below, or the edit would be part of the choice.
    quillo::qudebug::IDebugger* first = quillo::qudebug::UDebug::CurrentDebugger();
    ASSERT_NE(first, nullptr);
    // Outputs listed later in the run do not join; each output's own filter is read every time.
    quillo::qudebug::UDebugSettings::Default()->_debuggers[0].debuggers.push_back(
        {engine::Ref<quillo::qudebug::Debugger>(&Recorder("Out/B")), true});
    // Changes the filter inside an output that was already chosen. "Net" is then dropped and "Ads"
    // written, which shows that the filter is not copied at the time of the choice.
    Recorder("Out/A").SetSettings(Filter({{"Ads", true}}, {}));
    quillo::qudebug::UDebug::Debug("Net only", "Net");
    quillo::qudebug::UDebug::Debug("Ads", "Ads");
    EXPECT_EQ(quillo::qudebug::UDebug::CurrentDebugger(), first);
    EXPECT_EQ(Recorder("Out/A").lines, (Tags{"Ads :[Ads]"}));
    EXPECT_TRUE(Recorder("Out/B").lines.empty());

    RestartEngine();  // a new run chooses again
    quillo::qudebug::UDebug::Debug("Again");
    // The old line "Ads :[Ads]" is gone, so the recorder was loaded anew from its asset, with the
    // asset's own filter as well.
    EXPECT_EQ(Recorder("Out/A").lines, (Tags{"Again :[]"}));
}

// No asset is written, so the settings cannot be found. The two messages and the query after them
// leave one error in total: the failed choice is remembered and not tried again.
TEST_F(UDebugSettingsTest, WithoutTheSettingsAssetMessagesAreDroppedAndTheErrorReportedOnce) {
    quillo::qudebug::UDebug::Debug("One");
    quillo::qudebug::UDebug::Debug("Two");
    EXPECT_EQ(quillo::qudebug::UDebug::CurrentDebugger(), nullptr);
    EXPECT_EQ(log().Count(LogLevel::Error), 1);
    EXPECT_FALSE(log().Contains(LogLevel::Info, "One"));
}

TEST_F(UDebugSettingsTest, ABrokenDebuggerReferenceFailsTheSettingsWithTheFieldNamed) {
    WriteAsset("UDebugSettings", R"({"type": "UDebugSettings", "_debuggers": [
        {"platform": "Linux", "debuggers": [{"debugger": "Out/Missing", "active": true}]},
        {"platform": "Nowhere", "debuggers": []}]})");
    // The settings are refused as a whole; they do not come back with the bad entry left out.
    EXPECT_EQ(quillo::qudebug::UDebugSettings::Default(), nullptr);
    EXPECT_TRUE(log().Contains(LogLevel::Error, "UDebugSettings"));
    EXPECT_TRUE(log().Contains(LogLevel::Error, "Out/Missing"));
}

/// The shipped assets, on a chosen platform.
class ShippedLoggingTest : public testing_support::HeadlessTest {
  protected:
    // Keeps the base fixture's assets folder and replaces only the platform. The tests assign
    // platform_ and then restart the engine, since the first start happened before their bodies
    // ran.
    engine::EngineConfig MakeConfig() override {
        auto config = HeadlessTest::MakeConfig();
        config.platform = platform_;
        return config;
    }
    std::string platform_;
};

TEST_F(ShippedLoggingTest, TheProvidersLinesReachTheEngineLogOnTheDesktop) {
    for (const char* platform : {"linux", "windows", "osx"}) {
        platform_ = platform;
        RestartEngine();
        // Drops what the start itself logged, so that the checks below see just the effect of the
        // message.
        log().Clear();
        quillo::qudebug::UDebug::Debug("Admob - Interstitial Loaded");
        EXPECT_TRUE(log().Contains(LogLevel::Info, "Admob - Interstitial Loaded :[]")) << platform;
        EXPECT_EQ(log().Count(LogLevel::Error), 0) << platform;
    }
}

TEST_F(ShippedLoggingTest, TheGamesOwnCopyWritesTheDesktopLogAndDropsOtherPlatforms) {
    struct Case {
        const char* platform;
        bool written;
    };
    for (const Case c : {Case{"linux", true}, Case{"osx", true}, Case{"ios", false}, Case{"webgl", false}}) {
        platform_ = c.platform;
        RestartEngine();
        log().Clear();
        engine::GameObject& ball = engine::GameObject::Create("Ball");
        ::UDebug::Debug("Landed", DebugContext(&ball));
        // On a platform without an output the game's copy has no debugger object at all, whereas
        // the package's settings return an empty one.
        EXPECT_EQ(::UDebug::CurrentDebugger() != nullptr, c.written) << c.platform;
        // Counts the whole log, so a dropped message must not leave a warning behind either.
        ASSERT_EQ(log().entries().size(), c.written ? 1u : 0u) << c.platform;
        if (c.written) {
            EXPECT_EQ(log().entries()[0].message, "Landed") << "the message, unchanged";
            // The object's name travels in the entry's own context field and is not added to the
            // text, unlike the "Landed - Ball" built for a toast.
            EXPECT_EQ(log().entries()[0].context, "Ball");
        }
    }
}

TEST(CombinedDebuggerTest, EveryOutputGetsEachMessageInOrder) {
    RecordingDebugger a, b;
    // The null in the middle is skipped: three pointers go in, the size is 2, and a still comes
    // before b. Both recorders are declared first and so outlive the combination that points to
    // them.
    quillo::qudebug::CombinedDebugger combined({&a, nullptr, &b});
    EXPECT_EQ(combined.size(), 2u);
    std::vector<quillo::qudebug::IDebugger*> listed(combined.begin(), combined.end());
    EXPECT_EQ(listed, (std::vector<quillo::qudebug::IDebugger*>{&a, &b}));
    combined.Debug("Hello", DebugContext(), {});
    EXPECT_EQ(a.lines, (Tags{"Hello :[]"}));
    EXPECT_EQ(b.lines, (Tags{"Hello :[]"}));
}

}  // namespace
