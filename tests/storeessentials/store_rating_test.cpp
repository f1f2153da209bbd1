// The store-rating package: when the rating pop-up is available, what Later and Rate store, the
// rated flag, the store address each platform opens (recorded, never launched), bad store
// settings, and the rating button's click.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/errors.h"
#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/platform/platform.h"
#include "engine/render/screen.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_tap.h"
#include "storeessentials/pref_manager.h"
#include "storeessentials/rating_button.h"
#include "storeessentials/rating_pop_up.h"
#include "storeessentials/store_settings.h"
#include "tests/support/headless_fixture.h"

namespace {

using engine::LogLevel;
using quillo::store::PrefManager;
using quillo::store::RatingButton;
using quillo::store::ShowState;
using quillo::store::StoreSettings;
using quillo::store::helpers::RatingPopUp;

constexpr const char* kAndroidUrl = "market://details?id=com.quillo.ringfall";
// The number must equal the iOS id in the shipped StoreSettings.json. Desktop platforms are
// expected to open this address too.
constexpr const char* kIosUrl = "https://apps.apple.com/app/id1234567890";

// Runs the rating code on a headless engine whose platform and assets folder a test can change
// midway. MakeConfig reads platform_ and assets_ at each engine start, so a change takes effect
// only at the next restart.
class StoreRatingTest : public testing_support::HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The provider is class-wide: every test starts without one, as a fresh run does.
        RatingPopUp::SetGameCountProvider(nullptr);
    }
    void TearDown() override {
        // Cleared here as well, so that a provider set by the last test of this fixture does not
        // stay behind for other tests in the process.
        RatingPopUp::SetGameCountProvider(nullptr);
        HeadlessTest::TearDown();
    }
    engine::EngineConfig MakeConfig() override {
        engine::EngineConfig config = HeadlessTest::MakeConfig();
        config.platform = platform_;
        // Without a copy made by RunWithStoreSettings, the folder chosen by the base fixture
        // stands.
        if (assets_) config.assetsDir = *assets_;
        return config;
    }
    void InstallServices(engine::Engine& e) override {
        HeadlessTest::InstallServices(e);
        engine::InstallInput(e);
    }
    /// Restarts on `platform` with an empty store.
    void RunOn(const std::string& platform) {
        // Must come before the restart, because MakeConfig reads it while the new engine is being
        // created.
        platform_ = platform;
        RestartEngine();
        // A restart keeps the data directory, and with it the rated flag and the minimum count of
        // an earlier case, so the store has to be emptied explicitly.
        PrefManager::Clear();
    }
    /// Restarts with the shipped assets, except StoreSettings.json, which holds `json`.
    void RunWithStoreSettings(const std::string& json, const std::string& platform = "linux") {
        // The counter gives each call a folder of its own (assets1, assets2 and so on); copying
        // onto existing files would throw. The copies go away with the temporary data directory.
        const auto copy = dataDir() / ("assets" + std::to_string(++copies_));
        // The base fixture's MakeConfig is called on purpose: this class's own would return the
        // previous altered copy once assets_ is set.
        std::filesystem::copy(engine::ResolveAssetsDir(HeadlessTest::MakeConfig().assetsDir), copy,
                              std::filesystem::copy_options::recursive);
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before the engine restarts and reads it.
        std::ofstream(copy / "StoreSettings.json") << json;
        assets_ = copy;
        RunOn(platform);
    }
    static void SetCount(int count) {
        // The count is captured by value because the provider is called after this function has
        // returned.
        RatingPopUp::SetGameCountProvider([count] { return count; });
    }
    /// A pop-up without an animator (its hides are immediate), shown.
    static RatingPopUp& ShownPopUp() {
        auto& popUp = engine::GameObject::Create("RatingPopUp").AddComponent<RatingPopUp>();
        // Made inactive first, so that Show starts from a hidden pop-up.
        popUp.gameObject().SetActive(false);
        popUp.Show(false);
        return popUp;
    }
    // Looked up anew on each call, since a restart replaces the engine and its platform with it.
    static const std::vector<std::string>& Opened() { return engine::CurrentPlatform().openedURLs(); }

    std::string platform_;
    std::optional<std::filesystem::path> assets_;
    int copies_ = 0;
};

TEST_F(StoreRatingTest, ThePopUpIsAvailableOnlyOnceTheCountPassesTheStoredMinimum) {
    struct Case {
        const char* what;
        std::optional<int> count;   ///< The provider's count; none: no provider.
        std::optional<int> stored;  ///< Rating_NextMinCount; none: absent.
        bool rated;
        bool available;
    };
    // The count must be greater than the minimum, not equal to it: 5 fails against 5 and 6 passes.
    // The stored -100 shows that a missing provider is not taken as a count of 0, which would
    // pass.
    const Case cases[] = {
        {"no provider, nothing stored", std::nullopt, std::nullopt, false, false},
        {"no provider, whatever is stored", std::nullopt, -100, false, false},
        {"count equal to the starting minimum of 5", 5, std::nullopt, false, false},
        {"count 6 passes the starting minimum", 6, std::nullopt, false, true},
        {"count equal to a stored minimum", 56, 56, false, false},
        {"count one above a stored minimum", 57, 56, false, true},
        {"below a stored minimum", 6, 56, false, false},
        {"rated, far above the minimum", 10000, std::nullopt, true, false},
        {"rated with no provider", std::nullopt, std::nullopt, true, false},
    };
    for (const Case& c : cases) {
        // The cases share one engine, so the store and the provider are reset before each.
        PrefManager::Clear();
        RatingPopUp::SetGameCountProvider(nullptr);
        // Tests whether a count is present, not whether it is nonzero.
        if (c.count) SetCount(*c.count);
        if (c.stored) RatingPopUp::SetNextMinCount(*c.stored);
        if (c.rated) RatingButton::SetRated(true);
        EXPECT_EQ(RatingPopUp::NextMinCount(), c.stored.value_or(RatingPopUp::MIN_GAME_COUNT_AT_START))
            << c.what;
        EXPECT_EQ(RatingPopUp::Available(), c.available) << c.what;
    }
    // The last case stores only the rated flag, so a key found here could only have been written
    // by NextMinCount or Available.
    EXPECT_FALSE(PrefManager::HasKey(RatingPopUp::NEXT_MIN_COUNT_KEY)) << "reading stores nothing";
}

TEST_F(StoreRatingTest, LaterStoresTheCountPlusFiftyAndHidesThePopUp) {
    struct Case {
        const char* what;
        std::optional<int> count;
        int stored;
    };
    constexpr int kMax = std::numeric_limits<int>::max();
    // The stored value is count + 50, with a missing provider counted as 0. Near the top of the
    // range it stops at the largest int: kMax - 10 + 50 would overflow.
    const Case cases[] = {
        {"at count 6", 6, 56},
        {"with no provider", std::nullopt, 50},
        {"at count 0", 0, 50},
        {"at a count close to the largest", kMax - 10, kMax},
    };
    for (const Case& c : cases) {
        PrefManager::Clear();
        RatingPopUp::SetGameCountProvider(nullptr);
        if (c.count) SetCount(*c.count);
        RatingPopUp& popUp = ShownPopUp();
        popUp.OnClickLater();
        // The fallback of -1 is none of the expected values, so an absent key cannot pass for a
        // stored one.
        EXPECT_EQ(PrefManager::GetInt(RatingPopUp::NEXT_MIN_COUNT_KEY, -1), c.stored) << c.what;
        EXPECT_EQ(popUp.CurrentShowState(), ShowState::Hide) << c.what;
        EXPECT_FALSE(popUp.Showing()) << c.what;
    }
    EXPECT_TRUE(Opened().empty()) << "Later opens nothing";

    // Later at count c asks again at c + 51, not before.
    PrefManager::Clear();
    SetCount(6);
    // With the store empty, 6 passes the starting minimum of 5. This makes sure that the refusal
    // at 6 further down is the work of Later.
    ASSERT_TRUE(RatingPopUp::Available());
    ShownPopUp().OnClickLater();
    // Later stored 6 + 50 = 56, and the count must exceed it, so 57 is the first to pass.
    for (const auto& [count, available] : {std::pair{6, false}, {56, false}, {57, true}}) {
        SetCount(count);
        EXPECT_EQ(RatingPopUp::Available(), available) << count;
    }
}

// The order inside OnClickLater matters: the new minimum, 9 + 50 = 59, is stored before the hide
// is tried, so it survives the exception that hiding an inactive pop-up throws.
TEST_F(StoreRatingTest, LaterOnAHiddenPopUpStoresTheCountThenRefusesTheHide) {
    SetCount(9);
    auto& popUp = engine::GameObject::Create("RatingPopUp").AddComponent<RatingPopUp>();
    popUp.gameObject().SetActive(false);
    EXPECT_THROW(popUp.OnClickLater(), engine::InvalidOperationError);
    EXPECT_EQ(RatingPopUp::NextMinCount(), 59);
}

TEST_F(StoreRatingTest, RatedIsKeptAsOneAndOnlyOneReadsAsRated) {
    EXPECT_FALSE(RatingButton::Rated()) << "absent counts as 0";
    // The flag is compared with exactly 1; 2 and -1 would pass a mere test for nonzero.
    for (const auto& [stored, rated] : {std::pair{0, false}, {2, false}, {-1, false}, {1, true}}) {
        PrefManager::SetInt(RatingButton::RATED_KEY, stored);
        EXPECT_EQ(RatingButton::Rated(), rated) << stored;
    }
    RatingButton::SetRated(false);
    // Clearing the flag writes a 0 rather than removing the key, otherwise the fallback of -1
    // would come back.
    EXPECT_EQ(PrefManager::GetInt(RatingButton::RATED_KEY, -1), 0);

    // Rate: the page opens, the pop-up hides, and the pop-up never comes back, whatever Later
    // or the count do afterwards, in this run or the next.
    SetCount(7);
    RatingPopUp& popUp = ShownPopUp();
    popUp.OnClickRate();
    EXPECT_EQ(Opened(), std::vector<std::string>{kIosUrl});
    EXPECT_FALSE(popUp.Showing());
    // While addresses are only recorded, the flag is set within the click itself and no frame has
    // to run first.
    EXPECT_EQ(PrefManager::GetInt(RatingButton::RATED_KEY, -1), 1);
    // This Later stores 7 + 50 = 57. The count of 1000000 is far above that, so only the rated
    // flag can keep the pop-up unavailable.
    ShownPopUp().OnClickLater();
    SetCount(1000000);
    EXPECT_FALSE(RatingPopUp::Available());
    // The new engine starts on the same data directory, so the flag is read back from what the
    // first one stored.
    RestartEngine();
    EXPECT_TRUE(RatingButton::Rated());
    EXPECT_FALSE(RatingPopUp::Available());
}

TEST_F(StoreRatingTest, EachPlatformOpensItsStorePageThroughTheRecordingOpener) {
    struct Case {
        const char* platform;
        const char* url;
    };
    const Case cases[] = {
        {"android", kAndroidUrl}, {"ios", kIosUrl},     {"linux", kIosUrl},
        {"osx", kIosUrl},         {"windows", kIosUrl},
    };
    for (const Case& c : cases) {
        // Each case gets a new engine and an empty store, so the opened address and the flag can
        // only come from its own call.
        RunOn(c.platform);
        ASSERT_TRUE(engine::CurrentPlatform().recordingURLs()) << "a headless run launches nothing";
        RatingButton::OpenUrl();
        EXPECT_EQ(Opened(), std::vector<std::string>{c.url}) << c.platform;
        EXPECT_EQ(PrefManager::GetInt(RatingButton::RATED_KEY, -1), 1) << c.platform;
        EXPECT_TRUE(log().Contains(LogLevel::Info, std::string("recorded, not launched: ") + c.url))
            << c.platform;
    }
}

TEST_F(StoreRatingTest, OnlyAPageTheOpenerReportsOpenedMakesThePlayerRated) {
    // The desktop's opener starts, works for a few frames and then exits: with an error (no
    // browser, no store handler), with success, or it never starts.
    engine::Platform& platform = engine::CurrentPlatform();
    // The fixture normally records addresses; with that off, OpenUrl goes to the opener. The fake
    // set in the loop has to be in place before the first OpenUrl, or a real browser could start.
    platform.SetRecordingURLs(false);
    struct Case {
        const char* what;
        std::optional<bool> exit;  ///< None: the opener did not start.
    };
    // The successful case has to come last: neither the store nor the list of opened pages is
    // cleared between cases, and the failing ones expect both to be untouched.
    const Case cases[] = {{"exits with an error", false}, {"never starts", std::nullopt}, {"opens", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture logged;
        std::vector<std::string> argv;
        int polls = 0;
        platform.SetOpener([&](const std::vector<std::string>& a) -> engine::Platform::OpenerPoll {
            argv = a;
            // An empty poll function tells the platform that the opener did not start.
            if (!c.exit) return {};
            // Gives no answer four times and the outcome on the fifth poll, so the ten frames
            // below leave room to spare. It refers to polls, a local of this iteration, so those
            // frames must run before the iteration ends.
            return [&polls, c]() -> std::optional<bool> { return ++polls < 5 ? std::nullopt : c.exit; };
        });
        std::vector<bool> told;
        RatingButton::OpenUrl([&told](bool opened) { told.push_back(opened); });
        EXPECT_EQ(argv, (std::vector<std::string>{"xdg-open", kIosUrl})) << "one argument, no shell";
        EXPECT_FALSE(RatingButton::Rated()) << "not before the opener has answered";
        RunFrames(10);
        // Comparing the whole list also checks that the callback ran exactly once. An opener that
        // never started is reported as false, like one that failed.
        EXPECT_EQ(told, std::vector<bool>{c.exit.value_or(false)});
        EXPECT_EQ(RatingButton::Rated(), c.exit.value_or(false));
        EXPECT_EQ(PrefManager::HasKey(RatingButton::RATED_KEY), c.exit.value_or(false));
        EXPECT_EQ(Opened().size(), c.exit.value_or(false) ? 1u : 0u) << "only a page that opened is noted";
        EXPECT_EQ(logged.Contains(LogLevel::Warning, "did not open"), !c.exit.value_or(false));
    }
}

TEST_F(StoreRatingTest, ARatingButtonAndThePopUpSayWhenThePageDidNotOpen) {
    engine::Platform& platform = engine::CurrentPlatform();
    platform.SetRecordingURLs(false);
    bool fails = true;
    platform.SetOpener([&fails](const std::vector<std::string>&) -> engine::Platform::OpenerPoll {
        // Both lambdas refer to the same variable, so changing fails later turns the outcome round
        // without setting a new opener.
        return [&fails] { return std::optional<bool>(!fails); };
    });
    engine::GameObject& go = engine::GameObject::Create("Rate");
    auto& button = go.AddComponent<RatingButton>();
    int buttonTold = 0, popUpTold = 0;
    button.SetOnOpenFailed([&buttonTold] { ++buttonTold; });
    engine::GameObject& panel = engine::GameObject::Create("RatingPopUp");
    auto& popUp = panel.AddComponent<RatingPopUp>();
    panel.SetActive(false);
    popUp.SetOnOpenFailed([&popUpTold] { ++popUpTold; });
    popUp.Show(false);

    button.OnPointerClick();
    // Both requests are made in the same frame, and each must report back to its own callback,
    // once.
    popUp.OnClickRate();
    EXPECT_EQ(buttonTold + popUpTold, 0) << "nothing is known in the frame of the click";
    RunFrames(3);
    EXPECT_EQ(buttonTold, 1);
    EXPECT_EQ(popUpTold, 1);
    EXPECT_FALSE(RatingButton::Rated());

    fails = false;
    button.OnPointerClick();
    RunFrames(3);
    EXPECT_EQ(buttonTold, 1) << "a page that opened is not reported";
    EXPECT_TRUE(RatingButton::Rated());
}

TEST_F(StoreRatingTest, TheShippedSettingsHoldANumericIosId) {
    const StoreSettings* settings = StoreSettings::Default();
    // Stops the test here on null, since the next line dereferences the pointer.
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->IosAppId(), "1234567890");
    EXPECT_EQ(StoreSettings::Default(), settings) << "loaded once";
    EXPECT_STREQ(StoreSettings::IOS_APP_ID, "_iosAppId");
}

TEST_F(StoreRatingTest, BadStoreSettingsAreReportedAndOpenNothingOffAndroid) {
    // In order: no id, a number instead of a string, an empty id, three with characters other than
    // digits, one of 21 digits, and JSON that breaks off.
    const char* bad[] = {
        R"({"type": "StoreSettings"})",
        R"({"type": "StoreSettings", "_iosAppId": 1234567890})",
        R"({"type": "StoreSettings", "_iosAppId": ""})",
        R"({"type": "StoreSettings", "_iosAppId": "123?next=https://evil.example"})",
        R"({"type": "StoreSettings", "_iosAppId": "../../123"})",
        R"({"type": "StoreSettings", "_iosAppId": "12 34"})",
        R"({"type": "StoreSettings", "_iosAppId": "123456789012345678901"})",
        R"({"type": "StoreSettings", "_iosAppId": )",
    };
    for (const char* json : bad) {
        // The settings are loaded once, so each variant needs a new engine to be read at all.
        RunWithStoreSettings(json);
        EXPECT_EQ(StoreSettings::Default(), nullptr) << json;
        EXPECT_TRUE(log().Contains(LogLevel::Error, "StoreSettings.json")) << json;
        RatingButton::OpenUrl();
        EXPECT_TRUE(Opened().empty()) << json;
        EXPECT_FALSE(RatingButton::Rated()) << json;
        EXPECT_TRUE(log().Contains(LogLevel::Error, "store page cannot be opened")) << json;
        // The log capture outlives engine restarts; without this, one case's errors would satisfy
        // the checks of the next.
        log().Clear();
    }
    EXPECT_TRUE(log().entries().empty());
    // The first variant has no id at all, yet the Android address is still complete because it is
    // built without one.
    RunWithStoreSettings(bad[0], "android");
    RatingButton::OpenUrl();
    EXPECT_EQ(Opened(), std::vector<std::string>{kAndroidUrl}) << "Android needs no iOS id";
}

TEST_F(StoreRatingTest, AClickOnTheRatingButtonsObjectOpensTheStorePage) {
    engine::Screen::SetSize(540, 960);
    auto& canvas = engine::GameObject::Create("Canvas");
    canvas.AddComponent<engine::ui::Canvas>();
    canvas.AddComponent<engine::ui::RectTransform>();
    auto& go = engine::GameObject::Create("Rate us", &canvas.transform());
    go.AddComponent<engine::ui::RectTransform>().SetSizeDelta({600.f, 150.f});
    go.AddComponent<engine::ui::Image>();
    auto& rating = go.AddComponent<RatingButton>();
    // The test adds no Button itself, so one found here was brought in by adding RatingButton.
    auto* button = go.GetComponent<engine::ui::Button>();
    ASSERT_NE(button, nullptr) << "the rating button takes clicks through a Button of its own";
    engine::SyntheticInput& pointer = engine::CurrentInput().synthetic();

    rating.SetEnabled(false);
    // The tap must succeed even now: it is the Button that receives it, and the disabled
    // RatingButton that does nothing with it. A tap that missed would make the check below
    // meaningless.
    ASSERT_TRUE(engine::ui::TapButton(pointer, *button));
    RunFrames(1);
    EXPECT_TRUE(Opened().empty()) << "switched off, it ignores clicks";
    rating.SetEnabled(true);
    ASSERT_TRUE(engine::ui::TapButton(pointer, *button));
    // The tap is synthetic input, so a frame has to run before its effect can be checked.
    RunFrames(1);
    EXPECT_EQ(Opened(), std::vector<std::string>{kIosUrl});
    EXPECT_TRUE(RatingButton::Rated());
}

}  // namespace
