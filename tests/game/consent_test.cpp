// The advertising consent question of the first scene: when it is put, what waits for the answer,
// what each answer starts and serves, the privacy-policy button, the interface pilot that answers
// it, its trace events, and that the panel reads well and is easy to press.
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "adsmanager/ads_manager.h"
#include "adsmanager/ads_settings.h"
#include "adsmanager/consent_panel.h"
#include "adsmanager/pref_manager.h"
#include "app/trace/trace.h"
#include "engine/platform/platform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tap.h"
#include "game/kit/ui_kit.h"
#include "game/shell/shared_ui_manager.h"
#include "game/ui/settings/settings_panel.h"
#include "game/ui/ui_manager.h"
#include "simulated/adnetworks/ad_network.h"
#include "simulated/adnetworks/ad_networks.h"
#include "simulated/adnetworks/advert_overlay.h"
#include "tests/game/game_fixture.h"
#include "tests/game/trace_file.h"
#include "tests/support/colour_contrast.h"

namespace {

using quillo::ads::AdsManager;
using quillo::ads::sample::ConsentPanel;
using testing::ElementsAre;
using InitState = adnetworks::AdNetwork::InitState;

// The tests tell three states apart by this key: absent while nothing is answered, 1 for Yes and 0
// for No. Reads pass -1 as the default, so a missing key cannot pass for a stored No.
constexpr const char* kConsentKey = AdsManager::CONSENT_ACTIVE_KEY;

using testing_support::ContrastRatio;

/// A first start of the game (nothing answered yet) on a copy of the shipped assets whose consent
/// setting a test may change, with networks that always fill.
class ConsentTest : public GameTest {
  protected:
    // The order matters on both sides of the base call. The assets are copied first, so they are
    // in place before the base set-up brings up an engine that is pointed at them. The key is
    // removed last, because GameTest::SetUp stores a Yes that would keep the question from being
    // put.
    void SetUp() override {
        if (const char* shipped = std::getenv("RINGFALL_ASSETS"))
            std::filesystem::copy(shipped, assets_.path(), std::filesystem::copy_options::recursive);
        GameTest::SetUp();
        quillo::ads::PrefManager::RemoveKey(kConsentKey);
    }
    // Points the engine at the copy in assets_. Without this the edits of
    // RestartWithConsentSetting would land in a folder the engine does not read.
    engine::EngineConfig MakeConfig() override {
        engine::EngineConfig config = GameTest::MakeConfig();
        config.assetsDir = assets_.path();
        return config;
    }
    // GameTest::InstallServices calls this hook after the engine's own services and before the
    // game scenes are registered, so the networks already exist when a scene is loaded.
    void InstallAdNetworks(engine::Engine& e) override {
        adnetworks::InstallAdNetworks(e, {"fill=1", "latency=0.1"});
    }

    /// Changes the consent setting of "AdsSettings" and starts the app again (same data).
    void RestartWithConsentSetting(bool enable, bool privatePolicy) {
        // The settings are read whole, two fields are replaced and the result is written back, so
        // the other ad settings keep their values. The stored answer is not touched here; a test
        // that needs it gone removes the key itself.
        const auto file = assets_.path() / "AdsSettings.json";
        nlohmann::json settings;
        std::ifstream(file) >> settings;
        settings["_consentSetting"]["enable"] = enable;
        settings["_consentSetting"]["privatePolicy"] = privatePolicy;
        // The stream is a temporary, so it is flushed and closed at the end of this statement. The
        // restart after it therefore finds the complete file.
        std::ofstream(file) << settings.dump(2);
        RestartEngine();
    }
    /// Starts the app again on the same data with the consent answer `stored` (-1: none).
    void RestartWithAnswer(int stored) {
        // The answer is written after the restart but before StartTheApp, which is when the first
        // scene looks for it. Removing the key first means that -1 leaves no key at all, even when
        // an earlier round of a loop stored one.
        RestartEngine();
        quillo::ads::PrefManager::RemoveKey(kConsentKey);
        if (stored >= 0) quillo::ads::PrefManager::SetInt(kConsentKey, stored);
    }

    /// Loads the first scene and runs its first frame.
    void StartTheApp() {
        // Whatever the first scene should meet has to be set up before this call: the stored
        // answer, the settings, the trace service and subscriptions to ConsentShown.
        engine().scenes().LoadScene("Start");
        RunFrames(1);
    }
    // Looked up on each call rather than kept, so a test does not carry a reference across a
    // restart. The cast to a reference throws std::bad_cast if the shared panel is of another
    // type.
    static ConsentPanel& Panel() { return dynamic_cast<ConsentPanel&>(SharedUIManager::ConsentPanel()); }
    /// Runs until the question is on screen, its show finished.
    bool RunUntilAsked() {
        // Waits for the Show state itself and not merely for a visible panel, so the presses that
        // follow do not meet a panel still in its show animation. Gives false if that takes more
        // than 120 frames.
        return RunUntil([] { return Panel().CurrentShowState() == ShowState::Show; }, 120);
    }
    // Taps through the synthetic input, as a player would, and runs a frame so that the effects of
    // the press can be checked. A failed ASSERT here leaves this helper but not the calling test,
    // which goes on with the failure recorded.
    void Press(const engine::Ref<engine::ui::Button>& button) {
        ASSERT_TRUE(button);
        ASSERT_TRUE(engine::ui::TapButton(engine::CurrentInput().synthetic(), *button));
        RunFrames(1);
    }
    adnetworks::AdNetworks& networks() { return engine().Service<adnetworks::AdNetworks>(); }
    /// Neither network has been started or asked for anything.
    ::testing::AssertionResult NetworksUntouched() {
        // Checks the pending count as well as the state, so a request queued on a network that has
        // not started also counts as touching it. The failure names the first such network.
        for (adnetworks::AdNetwork* network : {&networks().admob(), &networks().nexa()}) {
            if (network->initState() != InitState::NotStarted || network->pendingCount() != 0)
                return ::testing::AssertionFailure() << network->id() << " was started";
        }
        return ::testing::AssertionSuccess();
    }
    // Taken from the settings, so the tests compare with the configured address instead of
    // repeating it.
    static std::string PrivacyUrl() {
        return quillo::ads::AdsSettings::Default()->ConsentSetting().privatePolicyUrl;
    }

    // GoogleTest builds a new fixture object for each test, so settings changed by one test do not
    // reach the next.
    testing_support::TempDir assets_;
};

TEST_F(ConsentTest, AFirstStartWaitsForTheAnswerAndEitherAnswerLoadsTheSameAdverts) {
    // Collects the loads of both rounds under their answer, so that they can be compared once the
    // loop is done.
    std::map<bool, std::vector<std::string>> loads;
    for (const bool yes : {true, false}) {
        RestartWithAnswer(-1);
        std::vector<adnetworks::AdvertReport> reports;
        // Subscribed after the restart, because the networks are a service of the engine now
        // running. It is declared after `reports`, so it is destroyed first and cannot write to a
        // vector that is gone.
        auto watch = networks().advertReported.Subscribe(
            [&](const adnetworks::AdvertReport& report) { reports.push_back(report); });
        StartTheApp();
        ASSERT_TRUE(RunUntilAsked()) << yes;
        RunFrames(180);  // a player reading the question
        EXPECT_EQ(engine().scenes().activeScene().name, "Start");
        EXPECT_EQ(LevelManager::Instance(), nullptr);
        EXPECT_FALSE(SharedUIManager::FadeEffectPanel().Showing()) << "no load of the game asked for";
        EXPECT_FALSE(AdsManager::Instance()->Initialized());
        EXPECT_TRUE(NetworksUntouched());
        EXPECT_TRUE(reports.empty());
        EXPECT_FALSE(quillo::ads::PrefManager::HasKey(kConsentKey));

        Press(yes ? Panel()._yesBtn : Panel()._noBtn);
        // Checked one frame after the press: the answer is stored and the networks are started
        // while the panel is still fading out. The game itself follows later.
        EXPECT_EQ(quillo::ads::PrefManager::GetInt(kConsentKey, -1), yes ? 1 : 0);
        EXPECT_EQ(AdsManager::Instance()->ConsentActive(), yes);
        EXPECT_TRUE(AdsManager::Instance()->Initialized()) << "the answer starts the networks";
        EXPECT_EQ(Panel().CurrentShowState(), ShowState::HideAnimation);
        ASSERT_TRUE(RunUntil([] { return LevelManager::Instance() != nullptr; }, 120)) << yes;
        EXPECT_FALSE(Panel().Showing());

        AdsManager& ads = *AdsManager::Instance();
        ASSERT_TRUE(
            RunUntil([&] { return ads.IsInterstitialAvailable() && ads.IsRewardedAvailable(); }, 600));
        // Availability of both types can be reached before both networks have reported. These
        // extra frames let the remaining reports arrive, since the count of four below needs them
        // all.
        RunFrames(60);
        EXPECT_EQ(networks().admob().personalised(), yes);
        EXPECT_EQ(networks().nexa().personalised(), yes);
        for (const auto& r : reports) {
            EXPECT_EQ(r.personalised, yes) << r.network;
            // The personalised flag is checked above and left out of this text. With it in, the
            // lists for Yes and No could never be equal.
            loads[yes].push_back(r.network + " " + std::string(adnetworks::ToString(r.type)) + " " + r.what);
        }
        // The creative says what it is.
        ads.ShowInterstitial();
        ASSERT_NE(networks().overlay(), nullptr);
        EXPECT_EQ(networks().overlay()->creative().personalised, yes);
        bool labelled = false;
        for (const auto* text :
             networks().overlay()->gameObject().GetComponentsInChildren<engine::ui::Text>())
            labelled = labelled || text->text() == (yes ? "Personalised" : "Non-personalised");
        EXPECT_TRUE(labelled) << yes;
        // Lets the advert run to its end before the next round restarts the engine.
        ASSERT_TRUE(RunUntil([&] { return !networks().IsShowing(); }, 600));
    }
    EXPECT_EQ(loads[true].size(), 4u) << "both types on both networks";
    // Vectors are compared element by element, so the reports must also come in the same order
    // after either answer.
    EXPECT_EQ(loads[true], loads[false]) << "a No changes what is served, not what is loaded";
}

TEST_F(ConsentTest, ALaterStartAsksNothingAndGoesOnToTheGameInItsFirstFrame) {
    for (const int stored : {1, 0}) {
        RestartWithAnswer(stored);
        int asked = 0;
        // Subscribed before the scene is loaded, so a question put in the very first frame would
        // be counted.
        auto watch = ConsentPanel::ConsentShown.Subscribe([&] { ++asked; });
        StartTheApp();
        EXPECT_TRUE(SharedUIManager::FadeEffectPanel().Showing()) << "the load behind the fade began";
        EXPECT_TRUE(AdsManager::Instance()->Initialized()) << "the networks start with the ads manager";
        EXPECT_NE(networks().admob().initState(), InitState::NotStarted);
        EXPECT_NE(networks().nexa().initState(), InitState::NotStarted);
        // A stored No still starts both networks; it changes what they are told about
        // personalising.
        EXPECT_EQ(networks().admob().personalised(), stored == 1);
        ASSERT_TRUE(RunUntil([] { return LevelManager::Instance() != nullptr; }, 60));
        EXPECT_EQ(asked, 0);
        EXPECT_FALSE(Panel().Showing());
        EXPECT_EQ(quillo::ads::PrefManager::GetInt(kConsentKey, -1), stored) << "kept as it was";
    }
}

TEST_F(ConsentTest, SwitchedOffTheQuestionIsNeverPutAndNothingIsStored) {
    // The policy stays offered and no answer is stored, so the switched-off question alone
    // explains why nothing is asked.
    RestartWithConsentSetting(false, true);
    int asked = 0;
    auto watch = ConsentPanel::ConsentShown.Subscribe([&] { ++asked; });
    StartTheApp();
    EXPECT_TRUE(SharedUIManager::FadeEffectPanel().Showing());
    EXPECT_TRUE(AdsManager::Instance()->Initialized());
    ASSERT_TRUE(RunUntil([] { return LevelManager::Instance() != nullptr; }, 60));
    // Runs on after the game has begun, so a question put late would still be counted.
    RunFrames(120);
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(quillo::ads::PrefManager::HasKey(kConsentKey));
    // With the question off and no key stored, the adverts count as personalised. A missing answer
    // is not treated as a No.
    EXPECT_TRUE(networks().admob().personalised()) << "not refused";
}

TEST_F(ConsentTest, ThePrivacyButtonIsThereExactlyWhenTheSettingsOfferThePolicy) {
    for (const bool offered : {true, false}) {
        RestartWithConsentSetting(true, offered);
        quillo::ads::PrefManager::RemoveKey(kConsentKey);
        StartTheApp();
        ASSERT_TRUE(RunUntilAsked());
        ASSERT_TRUE(Panel()._policyBtn);
        // The button is built in both cases and its object is merely inactive when no policy is
        // offered. That is why the reference is expected to be set first, and why the tap is
        // expected to fail exactly then.
        EXPECT_EQ(Panel()._policyBtn->gameObject().activeSelf(), offered);
        EXPECT_EQ(engine::ui::TapButton(engine::CurrentInput().synthetic(), *Panel()._policyBtn), offered);
    }
}

TEST_F(ConsentTest, PrivacyRecordsThePolicysAddressAndLeavesTheQuestionUpWithNothingStored) {
    StartTheApp();
    ASSERT_TRUE(RunUntilAsked());
    Press(Panel()._policyBtn);
    Press(Panel()._policyBtn);
    RunFrames(30);
    const std::string url = PrivacyUrl();
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
    // Two presses give two entries, so a repeated press is neither swallowed nor merged with the
    // first.
    EXPECT_THAT(engine::CurrentPlatform().openedURLs(), ElementsAre(url, url)) << "nothing launched";
    EXPECT_EQ(Panel().CurrentShowState(), ShowState::Show);
    EXPECT_FALSE(quillo::ads::PrefManager::HasKey(kConsentKey));
    EXPECT_FALSE(AdsManager::Instance()->Initialized());
    EXPECT_EQ(LevelManager::Instance(), nullptr);
    // The question can still be answered after the policy was looked at.
    Press(Panel()._noBtn);
    EXPECT_EQ(quillo::ads::PrefManager::GetInt(kConsentKey, -1), 0);
}

TEST_F(ConsentTest, APolicyTheDesktopCouldNotOpenIsToldOnThePanelAndNotCountedAsOpened) {
    StartTheApp();
    ASSERT_TRUE(RunUntilAsked());
    engine::Platform& platform = engine::CurrentPlatform();
    // With recording on, an address is just noted. Turning it off sends the presses through the
    // opener set below, whose outcome the test controls.
    platform.SetRecordingURLs(false);
    bool opens = false;
    platform.SetOpener([&opens](const std::vector<std::string>&) -> engine::Platform::OpenerPoll {
        // The opener returns a poll that is asked for the outcome later. It holds `opens` by
        // reference, so changing the variable changes what the next press meets without setting a
        // new opener.
        return [&opens] { return std::optional<bool>(opens); };
    });
    std::vector<std::string> traced;
    auto watch = platform.urlOpened.Subscribe([&traced](const std::string& url) { traced.push_back(url); });
    ASSERT_TRUE(Panel()._policyNoteTxt);
    // The outcome arrives by polling, so the note is still empty after the one frame Press runs
    // and is filled within the next three.
    Press(Panel()._policyBtn);
    EXPECT_EQ(Panel()._policyNoteTxt->text(), "") << "nothing is known in the frame of the press";
    RunFrames(3);
    EXPECT_TRUE(traced.empty()) << "an address that did not open is not reported as opened";
    EXPECT_EQ(Panel()._policyNoteTxt->text(), ConsentPanel::PolicyNotOpenedText(PrivacyUrl()));
    EXPECT_EQ(Panel().CurrentShowState(), ShowState::Show) << "the question stays up";

    opens = true;
    Press(Panel()._policyBtn);
    EXPECT_EQ(Panel()._policyNoteTxt->text(), "") << "a new try clears the note";
    RunFrames(3);
    // The exact match also shows that the failed first try was never reported, not even late.
    EXPECT_THAT(traced, ElementsAre(PrivacyUrl()));
    EXPECT_EQ(Panel()._policyNoteTxt->text(), "");
    EXPECT_FALSE(quillo::ads::PrefManager::HasKey(kConsentKey));
}

TEST_F(ConsentTest, TheSettingsShowTheAnswerAndChangeItForTheNextAdvertsWithoutAskingAgain) {
    StartTheApp();
    ASSERT_TRUE(RunUntilAsked());
    Press(Panel()._yesBtn);
    ASSERT_TRUE(RunUntil([] { return LevelManager::Instance() != nullptr; }, 120));
    ASSERT_TRUE(RunUntil([] { return !SharedUIManager::FadeEffectPanel().Showing(); }, 240));
    SettingsPanel& settings = UIManager::Instance()->Settings();
    settings.Show(false);
    ASSERT_NE(settings.PrivacyButton(), nullptr) << "the game asks for consent, so the settings have the row";
    ASSERT_NE(settings.PrivacyDetail(), nullptr);
    EXPECT_EQ(settings.PrivacyDetail()->text(), SettingsPanel::kPersonalisedText);
    // The row works as a switch: the stored 1 becomes 0 and both networks are told at once,
    // without a restart.
    ASSERT_TRUE(engine::ui::TapButton(engine::CurrentInput().synthetic(), *settings.PrivacyButton()));
    RunFrames(1);
    EXPECT_EQ(quillo::ads::PrefManager::GetInt(kConsentKey, -1), 0);
    EXPECT_EQ(settings.PrivacyDetail()->text(), SettingsPanel::kNotPersonalisedText);
    EXPECT_FALSE(networks().admob().personalised()) << "the next adverts are not personalised";
    EXPECT_FALSE(networks().nexa().personalised());

    // The next start keeps the changed answer and asks nothing.
    int asked = 0;
    // ConsentShown belongs to the class and not to one panel, so a subscription made before the
    // restart also hears the panel of the new engine.
    auto watch = ConsentPanel::ConsentShown.Subscribe([&] { ++asked; });
    RestartEngine();
    StartTheApp();
    ASSERT_TRUE(RunUntil([] { return LevelManager::Instance() != nullptr; }, 60));
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(networks().admob().personalised());
    UIManager::Instance()->Settings().Show(false);
    EXPECT_EQ(UIManager::Instance()->Settings().PrivacyDetail()->text(), SettingsPanel::kNotPersonalisedText);
    // Calls the handler directly this time and goes the other way, from 0 back to 1, so both
    // directions of the switch are covered.
    UIManager::Instance()->Settings().OnClickPrivacy();
    EXPECT_EQ(quillo::ads::PrefManager::GetInt(kConsentKey, -1), 1);
    EXPECT_TRUE(networks().admob().personalised());
    EXPECT_TRUE(networks().nexa().personalised());
}

TEST_F(ConsentTest, WithoutTheQuestionTheSettingsHaveNoPrivacyRow) {
    RestartWithConsentSetting(false, true);
    StartTheApp();
    ASSERT_TRUE(RunUntil([] { return LevelManager::Instance() != nullptr; }, 60));
    // The row is missing altogether rather than disabled, so code using PrivacyButton() has to
    // expect null.
    EXPECT_EQ(UIManager::Instance()->Settings().PrivacyButton(), nullptr);
}

TEST_F(ConsentTest, APressOfTheOtherAnswerWhileThePanelFadesOutChangesNothing) {
    StartTheApp();
    ASSERT_TRUE(RunUntilAsked());
    std::vector<bool> answers;
    auto watch = ConsentPanel::ConsentAnswered.Subscribe([&](bool yes) { answers.push_back(yes); });
    Press(Panel()._yesBtn);
    ASSERT_EQ(Panel().CurrentShowState(), ShowState::HideAnimation);
    // Calls the handler instead of tapping, so the check does not depend on whether a fading panel
    // still takes input. The panel itself must ignore a second answer.
    Panel().OnClickNo();
    RunFrames(2);
    EXPECT_THAT(answers, ElementsAre(true));
    EXPECT_EQ(quillo::ads::PrefManager::GetInt(kConsentKey, -1), 1);
    EXPECT_TRUE(networks().admob().personalised());
}

TEST_F(ConsentTest, WithoutTheAdsManagerAnAnswerIsRefusedAndNothingIsStored) {
    // The first scene is not loaded here, so the panel stands alone on its own canvas with no ads
    // manager to turn to.
    UiKit kit = UiKit::Current();
    engine::GameObject& canvas = kit.Canvas("Canvas", 0);
    ConsentPanel& panel = kit.Panel<ConsentPanel>("Lonely", canvas, "PopUp");
    EXPECT_THROW(panel.AdsManager(), engine::InvalidOperationError);
    // The error has to come before anything is written; otherwise an answer would be stored that
    // no ads manager had acted on.
    EXPECT_THROW(panel.OnClickYes(), engine::InvalidOperationError);
    EXPECT_FALSE(quillo::ads::PrefManager::HasKey(kConsentKey));
}

TEST_F(ConsentTest, TheInterfacePilotAnswersAsToldAndTheTraceSaysWhatHappened) {
    struct Case {
        std::optional<bool> answer;
        bool autoplay;
        bool expected;
    };
    // An explicit answer wins over the autoplay, and it is enough to bring in the pilot by itself.
    // Autoplay without an answer says Yes.
    for (const Case c : {Case{std::nullopt, true, true}, Case{false, true, false}, Case{false, false, false},
                         Case{true, false, true}}) {
        RestartWithAnswer(-1);
        const auto file = dataDir() / "consent.jsonl";
        // The trace and the pilot's settings are put in place after the restart, which makes a new
        // engine, and before StartTheApp, so the first consent event is already recorded.
        engine().AddService<Trace>(file);
        GameContent& content = engine().Service<GameContent>();
        content.autoplay = c.autoplay;
        content.consentAnswer = c.answer;
        StartTheApp();
        ASSERT_TRUE(RunUntil([] { return LevelManager::Instance() != nullptr; }, 240)) << c.expected;
        EXPECT_EQ(quillo::ads::PrefManager::GetInt(kConsentKey, -1), c.expected ? 1 : 0);
        EXPECT_NE(engine().world().Find("InterfacePilot"), nullptr) << "kept across the load";
        std::vector<std::string> consent;
        // Keeps the consent events in file order and skips the rest. The exact match below
        // therefore fails on a missing, doubled or swapped event, and also on events left in the
        // file by an earlier round.
        for (const auto& e : ReadTrace(file)) {
            const std::string kind = e["event"];
            if (kind == "consent_shown") consent.push_back(kind);
            if (kind == "consent_answered")
                consent.push_back(kind + " " + (e["value"].get<bool>() ? "yes" : "no"));
        }
        EXPECT_THAT(consent, ElementsAre("consent_shown",
                                         c.expected ? "consent_answered yes" : "consent_answered no"));
    }
}

TEST_F(ConsentTest, NoPilotWithoutTheAutoplayOrAnAnswerSoTheQuestionWaitsForAPlayer) {
    StartTheApp();
    // Far longer than the 240 frames within which a pilot's answer leads to the game, so a late
    // pilot would show up.
    RunFrames(600);
    EXPECT_EQ(engine().world().Find("InterfacePilot"), nullptr);
    EXPECT_EQ(Panel().CurrentShowState(), ShowState::Show);
    EXPECT_EQ(LevelManager::Instance(), nullptr);
}

TEST_F(ConsentTest, ThePrivacyPressIsTracedWithItsAddress) {
    const auto file = dataDir() / "privacy.jsonl";
    engine().AddService<Trace>(file);
    StartTheApp();
    ASSERT_TRUE(RunUntilAsked());
    Press(Panel()._policyBtn);
    Press(Panel()._noBtn);
    std::vector<std::string> seen;
    for (const auto& e : ReadTrace(file)) {
        const std::string kind = e["event"];
        if (kind == "url_opened") seen.push_back(kind + " " + e["url"].get<std::string>());
        if (kind == "consent_shown") seen.push_back(kind);
        // The value is a JSON boolean, so dump() gives a bare false. The address above is fetched
        // as a string instead, since dump() would put quotes around it.
        if (kind == "consent_answered") seen.push_back(kind + " " + e["value"].dump());
    }
    EXPECT_THAT(seen, ElementsAre("consent_shown", "url_opened " + PrivacyUrl(), "consent_answered false"));
}

TEST_F(ConsentTest, EveryLabelOfTheQuestionReadsWellOnItsBackingAndEveryButtonIsEasyToPress) {
    StartTheApp();
    ASSERT_TRUE(RunUntilAsked());
    engine::GameObject& root = Panel().gameObject();
    // The policy note is empty until the policy fails to open; it is measured with its text.
    ASSERT_TRUE(Panel()._policyNoteTxt);
    Panel()._policyNoteTxt->SetText(ConsentPanel::PolicyNotOpenedText(PrivacyUrl()));
    const auto texts = root.GetComponentsInChildren<engine::ui::Text>();
    // The fixed count makes a newly added label fail here until this test is looked at again. It
    // also keeps the index used for the message below meaningful.
    ASSERT_EQ(texts.size(), 6u) << "title, message, three button labels and the policy note";
    for (const engine::ui::Text* text : texts) {
        EXPECT_FALSE(text->text().empty());
        // What is drawn right behind a label is the nearest image above it: the card or a button.
        const engine::ui::Image* back = nullptr;
        // Starts at the parent and climbs until an image is found. A button's label is thus
        // measured against the button, and the title against the card.
        for (const engine::Transform* t = text->transform().parent(); t && !back; t = t->parent())
            back = t->gameObject().GetComponent<engine::ui::Image>();
        ASSERT_NE(back, nullptr) << text->text();
        // The contrast is worked out from the backing's own colour, which is what the player sees
        // only if nothing shines through.
        ASSERT_EQ(back->color().a, 1.f) << "an opaque backing, whatever the theme behind it";
        const engine::ui::Button* button = back->gameObject().GetComponent<engine::ui::Button>();
        // A button's label is measured at rest and while pressed: a face of 0.5 under a pressed
        // tint of 0.8 is measured as 0.4. The red channel serves for all three, which fits a grey
        // pressedColor. Text on the card gets the tint 1 twice.
        for (float tint : {1.f, button ? button->pressedColor.r : 1.f}) {
            const engine::Color face{back->color().r * tint, back->color().g * tint, back->color().b * tint,
                                     1.f};
            EXPECT_GE(ContrastRatio(text->color(), face), 4.5) << text->text() << " tint " << tint;
        }
    }
    for (const auto* button : root.GetComponentsInChildren<engine::ui::Button>()) {
        const auto* rect = button->GetComponent<engine::ui::RectTransform>();
        EXPECT_GE(rect->worldRect().height, 120.f) << button->gameObject().name();
        EXPECT_GE(rect->worldRect().width, 240.f) << button->gameObject().name();
    }
    // Relies on the order of the children, with the title first and the message second.
    EXPECT_THAT(texts[1]->text(), testing::HasSubstr("not personalised ones")) << "what No means";
    // Refusing is as easy as agreeing: the two answers look alike and are as large.
    const engine::ui::Button& yes = *Panel()._yesBtn;
    const engine::ui::Button& no = *Panel()._noBtn;
    // Compared exactly, not within a tolerance, so any difference in colour or size between the
    // two answers fails.
    EXPECT_EQ(yes.targetGraphic()->color(), no.targetGraphic()->color());
    EXPECT_EQ(yes.GetComponent<engine::ui::RectTransform>()->worldRect().width,
              no.GetComponent<engine::ui::RectTransform>()->worldRect().width);
    EXPECT_EQ(yes.GetComponent<engine::ui::RectTransform>()->worldRect().height,
              no.GetComponent<engine::ui::RectTransform>()->worldRect().height);
    EXPECT_EQ(yes.GetComponentInChildren<engine::ui::Text>()->color(),
              no.GetComponentInChildren<engine::ui::Text>()->color());
}

}  // namespace
