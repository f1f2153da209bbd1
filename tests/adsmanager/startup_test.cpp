// The ads manager's start with the real networks: when it starts them, which settings it uses on
// which platform, in what order, only once, and that the networks learn the consent answer.
#include <gmock/gmock.h>

#include "adsmanager/admob_ads_provider.h"
#include "adsmanager/ads_settings.h"
#include "adsmanager/nexa_ads_provider_with_meditation.h"
#include "tests/adsmanager/ads_fixture.h"

namespace {

using quillo::ads::AdsManager;

// Drives a real manager from stored preferences and settings to its registry of providers and the
// networks' own state. Each case prepares everything the start depends on, such as the platform,
// the stored answer and the networks, before NewManager, and then runs frames: one for the
// start-up step, about two seconds for loads. The manager may be started by that step or by an
// explicit Init, and both must end in the same two entries.
class AdsStartupTest : public ads_test::AdsTest {};

TEST_F(AdsStartupTest, TheNetworksStartAtOnceUnlessTheConsentQuestionIsStillToBeAsked) {
    struct Case {
        bool answered;
        bool consentEnabled;
        bool starts;
    };
    const Case cases[] = {
        {true, true, true},  // answered on an earlier start
        {true, false, true},
        {false, false, true},  // never asked
        {false, true, false},  // the consent panel starts them after the answer
    };
    for (const auto& c : cases) {
        WriteAdsSettings(2, 4, c.consentEnabled);
        RestartEngine();
        // Unanswered means that the key is absent, which differs from a stored 0, so the
        // preferences are emptied before a case may write its answer.
        quillo::ads::PrefManager::Clear();
        if (c.answered) quillo::ads::PrefManager::SetInt(AdsManager::CONSENT_ACTIVE_KEY, 1);
        InstallNetworks({"latency=0.1"});
        AdsManager& manager = NewManager();
        RunFrames(1);
        EXPECT_EQ(manager.Initialized(), c.starts) << c.answered << c.consentEnabled;
        // The registry is filled by the start itself, so it stays empty while the question is
        // open.
        EXPECT_EQ(manager.ProviderVsSettings().size(), c.starts ? 2u : 0u);
        RunFrames(120);
        EXPECT_EQ(manager.IsInterstitialAvailable(), c.starts) << c.answered << c.consentEnabled;
        // Fails only when a case that began without an answer ends with one stored; a start
        // without the question must not look like consent given.
        EXPECT_FALSE(quillo::ads::PrefManager::HasKey(AdsManager::CONSENT_ACTIVE_KEY) && !c.answered)
            << "nothing is stored when the question is not asked";
        if (!c.starts) {
            // Follows the order of a real answer: it is stored first and the networks start
            // second, so they already know it when they load.
            manager.SetConsentActive(false);
            manager.Init();
            EXPECT_TRUE(manager.Initialized());
        }
    }
}

TEST_F(AdsStartupTest, InitRegistersAdmobThenNexaWithThePlatformsSettingsOnce) {
    struct Case {
        const char* platform;
        bool android;
    };
    for (const Case c : {Case{"linux", false}, Case{"android", true}, Case{"ios", false}}) {
        // Set before the restart and the new manager, so both run under this case's platform.
        platform_ = c.platform;
        RestartEngine();
        InstallNetworks();
        AdsManager& manager = NewManager();
        manager.Init();
        // With the start-up step this makes four chances to start; a repeated one that registered
        // again would leave more than two entries.
        manager.Init();
        RunFrames(1);  // the start-up step finds it initialised
        manager.Init();
        const auto& registry = manager.ProviderVsSettings();
        ASSERT_EQ(registry.size(), 2u) << c.platform;
        const quillo::ads::AdsSettings& settings = *quillo::ads::AdsSettings::Default();
        EXPECT_EQ(registry[0].settings->Id(), "ADMOB");
        EXPECT_EQ(registry[1].settings->Id(), "NEXA");
        // Compares addresses, not contents: the entry must point at the settings asset's own
        // object. Linux, like iOS, is expected to use the iOS settings.
        EXPECT_EQ(registry[0].settings, c.android ? static_cast<const quillo::ads::AdsProviderSettings*>(
                                                        &settings.AndroidAdmobSetting())
                                                  : &settings.IOSAdmobSetting())
            << c.platform;
        EXPECT_EQ(registry[1].settings, c.android ? static_cast<const quillo::ads::AdsProviderSettings*>(
                                                        &settings.AndroidNexaAdsSetting())
                                                  : &settings.IOSNexaAdsSetting())
            << c.platform;
        // The ids above come from the settings alone; the casts prove that each entry also holds
        // the provider that belongs to them.
        EXPECT_NE(dynamic_cast<quillo::ads::AdmobAdsProvider*>(registry[0].provider.get()), nullptr);
        EXPECT_NE(dynamic_cast<quillo::ads::NexaAdsProviderWithMeditation*>(registry[1].provider.get()),
                  nullptr);
    }
}

TEST_F(AdsStartupTest, TheNetworksServeNonPersonalisedAdvertsAfterANo) {
    struct Case {
        int stored;  ///< -1: not asked.
        bool personalised;
    };
    for (const Case c : {Case{-1, true}, Case{1, true}, Case{0, false}}) {
        RestartEngine();
        quillo::ads::PrefManager::Clear();
        // With -1 nothing is written, and the expected result is the same as for a stored yes:
        // only an explicit 0 turns personalised adverts off.
        if (c.stored >= 0) quillo::ads::PrefManager::SetInt(AdsManager::CONSENT_ACTIVE_KEY, c.stored);
        InstallNetworks({"fill=1", "latency=0.1"});
        std::vector<adnetworks::AdvertReport> reports;
        // Listening begins before Init, so no load report can be missed.
        auto sub = networks().advertReported.Subscribe(
            [&](const adnetworks::AdvertReport& report) { reports.push_back(report); });
        AdsManager& manager = NewManager();
        manager.Init();
        RunFrames(120);
        EXPECT_EQ(networks().admob().personalised(), c.personalised) << c.stored;
        EXPECT_EQ(networks().nexa().personalised(), c.personalised) << c.stored;
        // Two types on two networks make four loads, and as nothing is shown there are no reloads.
        // Without this check the loop below would pass on an empty list.
        ASSERT_EQ(reports.size(), 4u) << "both types on both networks loaded";
        for (const auto& r : reports)
            EXPECT_EQ(r.personalised, c.personalised) << c.stored << " " << r.network;
    }
}

}  // namespace
