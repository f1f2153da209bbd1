#include "adsmanager/nexa_ads_provider_with_meditation.h"

#include "adsmanager/nexa_ads_setting.h"
#include "adsmanager/retry_later.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "simulated/adnetworks/nexa_mediation_service.h"
#include "simulated/adnetworks/nexa_services.h"
#include "udebug/u_debug.h"

namespace quillo::ads {

namespace nexa = adnetworks::nexa;

namespace {

const NexaAdsSetting& AsNexa(const AdsProviderSettings& settings) {
    const auto* nexaSetting = dynamic_cast<const NexaAdsSetting*>(&settings);
    if (!nexaSetting) throw engine::InvalidCastError();
    return *nexaSetting;
}

}  // namespace

NexaAdsProviderWithMeditation::NexaAdsProviderWithMeditation(const AdsProviderSettings& settings) {
    const NexaAdsSetting& nexaSetting = AsNexa(settings);
    _interstitialId = nexaSetting.interstitialId;
    _rewardedId = nexaSetting.rewardedId;
    _debug = nexaSetting.debug;
    Initialize(nexaSetting.appId);
}

NexaAdsProviderWithMeditation::~NexaAdsProviderWithMeditation() = default;

void NexaAdsProviderWithMeditation::DebugIfCan(const std::string& message) const {
    if (_debug) qudebug::UDebug::Debug(message);
}

FireAndForget NexaAdsProviderWithMeditation::Initialize(std::string appId) {
    DebugIfCan("Nexa - Start Initialization");
    try {
        nexa::InitializationOptions options;
        options.SetGameId(appId);
        adnetworks::Task initialization = nexa::NexaServices::InitializeAsync(options);
        ResumeOnMainThread initialized(std::move(initialization), life_);
        co_await initialized;
        OnInitializationComplete();
    } catch (const std::exception& error) {
        // No retry: the provider has no advert for the rest of the run.
        OnInitializationFailed(error);
    }
}

void NexaAdsProviderWithMeditation::OnInitializationComplete() {
    DebugIfCan("Nexa - Initialization Completed");
    LoadRewarded();
    LoadInterstitial();
}

void NexaAdsProviderWithMeditation::OnInitializationFailed(const std::exception& error) {
    DebugIfCan(std::string("Initialization Failed:") + error.what());
}

FireAndForget NexaAdsProviderWithMeditation::LoadRewarded() {
    _rewardedAd = nexa::MediationService::CreateRewardedAd(_rewardedId);
    _rewardedAd->OnLoaded += PostToMainThread(life_, [this] { OnRewardedAdsLoaded(); });
    _rewardedAd->OnFailedLoad += PostToMainThread<nexa::LoadErrorEventArgs>(
        life_, [this](const nexa::LoadErrorEventArgs& args) { OnRewardedAdsFailedLoad(args); });
    _rewardedAd->OnFailedShow += PostToMainThread<nexa::ShowErrorEventArgs>(
        life_, [this](const nexa::ShowErrorEventArgs& args) { OnRewardedAdsFailedShow(args); });
    _rewardedAd->OnClosed += PostToMainThread(life_, [this] { OnRewardedAdsClosed(); });
    _rewardedAd->OnUserRewarded += PostToMainThread<nexa::RewardEventArgs>(
        life_, [this](const nexa::RewardEventArgs& args) { OnRewardedAdsRewarded(args); });
    try {
        adnetworks::Task load = _rewardedAd->LoadAsync();
        ResumeOnMainThread loaded(std::move(load), life_);
        co_await loaded;
    } catch (const nexa::LoadFailedException&) {
        // The failed-to-load event has already handled it.
    }
}

FireAndForget NexaAdsProviderWithMeditation::LoadInterstitial() {
    _interstitialAd = nexa::MediationService::CreateInterstitialAd(_interstitialId);
    _interstitialAd->OnLoaded += PostToMainThread(life_, [this] { OnInterstitialLoaded(); });
    _interstitialAd->OnFailedLoad += PostToMainThread<nexa::LoadErrorEventArgs>(
        life_, [this](const nexa::LoadErrorEventArgs& args) { OnInterstitialFailedLoad(args); });
    _interstitialAd->OnClosed += PostToMainThread(life_, [this] { OnInterstitialClosed(); });
    try {
        adnetworks::Task load = _interstitialAd->LoadAsync();
        ResumeOnMainThread loaded(std::move(load), life_);
        co_await loaded;
    } catch (const std::exception& error) {
        // The game's standard output carries its machine-read lines: the failure goes to the log.
        engine::Log::Info(error.what());
    }
}

void NexaAdsProviderWithMeditation::OnRewardedAdsLoaded() {
    DebugIfCan("Nexa - Reward Ads Loaded");
}

void NexaAdsProviderWithMeditation::OnRewardedAdsFailedLoad(const nexa::LoadErrorEventArgs& args) {
    DebugIfCan("Nexa - Rewarded Ads Load Failed : " + args.message);
    RetryLater(kRetrySeconds, life_, [this] { LoadRewarded(); });
}

void NexaAdsProviderWithMeditation::OnRewardedAdsFailedShow(const nexa::ShowErrorEventArgs&) {
    DebugIfCan("Nexa - Reward Ads Fail To Show");
    CompleteRewarded(false);
}

void NexaAdsProviderWithMeditation::OnRewardedAdsClosed() {
    DebugIfCan("Nexa - Reward Ads Closed");
    LoadRewarded();
}

void NexaAdsProviderWithMeditation::OnRewardedAdsRewarded(const nexa::RewardEventArgs&) {
    DebugIfCan("Nexa - Reward Ads Rewarded");
    CompleteRewarded(true);
}

void NexaAdsProviderWithMeditation::OnInterstitialLoaded() {
    DebugIfCan("Nexa - Interstitial Ads Loaded");
}

void NexaAdsProviderWithMeditation::OnInterstitialFailedLoad(const nexa::LoadErrorEventArgs& args) {
    DebugIfCan("Nexa - Interstitial Fail To Load - " + args.message);
    RetryLater(kRetrySeconds, life_, [this] { LoadInterstitial(); });
}

void NexaAdsProviderWithMeditation::OnInterstitialClosed() {
    DebugIfCan("Nexa - Interstitial Closed");
    LoadInterstitial();
}

void NexaAdsProviderWithMeditation::CompleteRewarded(bool success) {
    // Cleared before the call: the callback may start the next rewarded advert.
    std::function<void(bool)> callback = std::move(_rewardedVideoAdsCallback);
    _rewardedVideoAdsCallback = nullptr;
    if (callback) callback(success);
}

bool NexaAdsProviderWithMeditation::IsInterstitialAvailable() {
    return _interstitialAd && _interstitialAd->adState() == nexa::AdState::Loaded;
}

bool NexaAdsProviderWithMeditation::IsRewardedAvailable() {
    return _rewardedAd && _rewardedAd->adState() == nexa::AdState::Loaded;
}

void NexaAdsProviderWithMeditation::ShowInterstitial() {
    if (!IsInterstitialAvailable()) throw engine::InvalidOperationError();
    // Started without options and not awaited; the events report how it went.
    _interstitialAd->ShowAsync();
}

void NexaAdsProviderWithMeditation::ShowRewarded(std::function<void(bool)> completed) {
    if (!IsRewardedAvailable()) throw engine::InvalidOperationError();
    _rewardedVideoAdsCallback = std::move(completed);
    _rewardedAd->ShowAsync();
}

}  // namespace quillo::ads
