/*
 * Prepares an engine for ads tests over a temporary assets folder, so tests can rewrite assets
 * without touching the shipped ones. SetUp fills the folder before the base fixture's own set-up,
 * MakeConfig points the engine configuration at it, and InstallServices adds input and audio to
 * the base's services. A test then installs the simulated networks or registers fake providers on
 * a manager, and steers or inspects each fake through the State it gets back.
 */
#pragma once
// Engines for the ads package's tests: an assets folder the test may write (the shipped assets
// are copied in first), the simulated networks with per-test overrides, and stand-in providers.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adsmanager/admob_setting.h"
#include "adsmanager/ads_manager.h"
#include "adsmanager/nexa_ads_setting.h"
#include "adsmanager/pref_manager.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "simulated/adnetworks/ad_network.h"
#include "simulated/adnetworks/ad_networks.h"
#include "tests/adsmanager/fake_provider.h"
#include "tests/support/headless_fixture.h"

namespace ads_test {

class AdsTest : public testing_support::HeadlessTest {
  protected:
    void SetUp() override {
        const char* shipped = std::getenv("RINGFALL_ASSETS");
        // Without the variable the folder starts empty and holds only what the test writes. This
        // copy comes before the base SetUp so that the files are already in place for whatever
        // that starts.
        if (shipped) std::filesystem::copy(shipped, assets_.path(), std::filesystem::copy_options::recursive);
        HeadlessTest::SetUp();
    }
    engine::EngineConfig MakeConfig() override {
        auto config = HeadlessTest::MakeConfig();
        config.assetsDir = assets_.path();
        config.platform = platform_;
        return config;
    }
    void InstallServices(engine::Engine& e) override {
        HeadlessTest::InstallServices(e);
        engine::InstallInput(e);
        engine::InstallAudio(e);
    }

    /// Replaces "<assets>/<name>.json"; takes effect for the next engine.
    void WriteAsset(const std::string& name, const std::string& json) {
        const auto file = assets_.path() / (name + ".json");
        // The name may include folders: "ui/menu" becomes ui/menu.json under the assets folder,
        // and missing folders are created. The temporary stream closes at the end of its
        // statement, so the file is complete on return.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << json;
    }
    /// An "AdsSettings" asset with the countdown range and consent switch given.
    void WriteAdsSettings(int min, int max, bool consent = false, bool debug = true) {
        const std::string d = debug ? "true" : "false";
        // Both networks get equal priorities on both platforms, and each id carries its platform's
        // prefix, so a test can tell which block was read. A call with 2 and 4 writes the range
        // [2, 4], with consent off and debug on by default.
        WriteAsset("AdsSettings", R"({"type": "AdsSettings",
            "_minAndMaxGameOversBetweenInterstitialAds": [)" +
                                      std::to_string(min) + ", " + std::to_string(max) + R"(],
            "_iosAdmobSetting": {"interstitialPriority": 1, "rewardedPriority": 1, "debug": )" +
                                      d + R"(,
                "interstitialId": "ios-i", "admobRewardedId": "ios-r"},
            "_androidAdmobSetting": {"interstitialPriority": 1, "rewardedPriority": 1, "debug": )" +
                                      d + R"(,
                "interstitialId": "android-i", "admobRewardedId": "android-r"},
            "_iosNexaAdsSetting": {"interstitialPriority": 1, "rewardedPriority": 1, "debug": )" +
                                      d + R"(,
                "appId": "ios-app", "interstitialId": "ios-ni", "rewardedId": "ios-nr"},
            "_androidNexaAdsSetting": {"interstitialPriority": 1, "rewardedPriority": 1, "debug": )" +
                                      d + R"(,
                "appId": "android-app", "interstitialId": "android-ni", "rewardedId": "android-nr"},
            "_consentSetting": {"enable": )" +
                                      (consent ? "true" : "false") + R"(,
                "privatePolicy": true, "privatePolicyUrl": "https://quillo.example/privacy"}})");
    }

    adnetworks::AdNetworks& InstallNetworks(const std::vector<std::string>& overrides = {}) {
        return adnetworks::InstallAdNetworks(engine(), overrides);
    }
    adnetworks::AdNetworks& networks() { return engine().Service<adnetworks::AdNetworks>(); }

    /// A new ads manager on its own object (registered as the instance when it is the first).
    quillo::ads::AdsManager& NewManager() {
        return engine::GameObject::Create("AdsManager").AddComponent<quillo::ads::AdsManager>();
    }
    /// Registers a stand-in for a network with the given weights; the settings live with the test.
    std::shared_ptr<FakeProvider::State> AddFake(quillo::ads::AdsManager& manager, const char* id,
                                                 float interstitialPriority, float rewardedPriority) {
        // The test and the fake provider share this state, so the test can still reach it after
        // the manager has taken over the provider.
        auto state = std::make_shared<FakeProvider::State>();
        std::unique_ptr<quillo::ads::AdsProviderSettings> settings;
        // Any id other than "ADMOB" gets the Nexa settings type, so a misspelt id does not fail
        // here.
        if (std::string(id) == "ADMOB") {
            settings = std::make_unique<quillo::ads::AdmobSetting>();
        } else {
            settings = std::make_unique<quillo::ads::NexaAdsSetting>();
        }
        settings->interstitialPriority = interstitialPriority;
        settings->rewardedPriority = rewardedPriority;
        manager.RegisterProvider(std::make_unique<FakeProvider>(state), *settings);
        // Moving the pointer leaves the settings object at the same address, so a reference given
        // to RegisterProvider stays valid even when the vector grows.
        fakeSettings_.push_back(std::move(settings));
        return state;
    }

    static int StoredCount() {
        // The fallback of -1 lets a test tell a count that was never stored from a stored 0.
        return quillo::ads::PrefManager::GetInt(quillo::ads::AdsManager::ADS_PASS_LEFT_COUNT_KEY, -1);
    }

    // MakeConfig copies this value, so a change affects only engine configurations made
    // afterwards.
    std::string platform_ = "linux";

  private:
    testing_support::TempDir assets_;
    std::vector<std::unique_ptr<quillo::ads::AdsProviderSettings>> fakeSettings_;
};

}  // namespace ads_test
