/*
 * Runs the Nexa network's adverts from events. The constructor starts the network, and once that
 * has completed, one rewarded and one interstitial advert are created, wired to handlers and
 * loaded. The handlers log and pass failed loads, closes, failed shows and rewards on to
 * AdsProviderBase, which gets the next advert through NewRewarded and NewInterstitial. Events and
 * suspended routines come back through the main-thread dispatcher under the provider's life token,
 * and are dropped once it has expired.
 */
#include "adsmanager/nexa_ads_provider_with_meditation.h"

#include "adsmanager/nexa_ads_setting.h"
#include "engine/core/log.h"
#include "simulated/adnetworks/nexa_mediation_service.h"
#include "simulated/adnetworks/nexa_services.h"

namespace quillo::ads {

namespace nexa = adnetworks::nexa;

namespace {

// The order is debug flag, interstitial id, rewarded id; both ids are strings, so swapping them
// would still compile.
AdsProviderBase::Identity IdentityOf(const NexaAdsSetting& nexaSetting) {
    return {nexaSetting.debug, nexaSetting.interstitialId, nexaSetting.rewardedId};
}

}  // namespace

// The cast for the base runs before the body, so settings of another type throw before the network
// has been started.
NexaAdsProviderWithMeditation::NexaAdsProviderWithMeditation(const AdsProviderSettings& settings)
    : AdsProviderBase(IdentityOf(SettingsAs<NexaAdsSetting>(settings)), kRetrySeconds) {
    // Runs inside the constructor up to the first suspension; if the start has already completed
    // by then, the first loads begin in here too.
    Initialize(SettingsAs<NexaAdsSetting>(settings).appId);
}

NexaAdsProviderWithMeditation::~NexaAdsProviderWithMeditation() = default;

FireAndForget NexaAdsProviderWithMeditation::Initialize(std::string appId) {
    DebugIfCan("Nexa - Start Initialization");
    try {
        nexa::InitializationOptions options;
        options.SetGameId(appId);
        adnetworks::Task initialization = nexa::NexaServices::InitializeAsync(options);
        // If the provider dies during the wait, the routine is destroyed at the co_await, so the
        // code after it can use `this` without a test of its own.
        ResumeOnMainThread initialized(std::move(initialization), Life());
        // A failed start surfaces here, where await_resume rethrows the task's error into the
        // catch below.
        co_await initialized;
        OnInitializationComplete();
    } catch (const std::exception& error) {
        // No retry: the provider has no advert for the rest of the run.
        OnInitializationFailed(error);
    }
}

void NexaAdsProviderWithMeditation::OnInitializationComplete() {
    DebugIfCan("Nexa - Initialization Completed");
    // Neither call waits for its advert: each returns at its first suspension, so the two loads
    // run side by side.
    LoadRewarded();
    LoadInterstitial();
}

void NexaAdsProviderWithMeditation::OnInitializationFailed(const std::exception& error) {
    DebugIfCan(std::string("Initialization Failed:") + error.what());
}

FireAndForget NexaAdsProviderWithMeditation::LoadRewarded() {
    // Each load gets a new advert object. The handlers are added with +=, so wiring the old object
    // again would run each of them twice per event.
    _rewardedAd = nexa::MediationService::CreateRewardedAd(_rewardedId);
    // The handlers are attached before LoadAsync, so that an event raised during that call already
    // finds them.
    _rewardedAd->OnLoaded += PostToMainThread(Life(), [this] { OnRewardedAdsLoaded(); });
    // The argument type is spelled out because it cannot be deduced from a lambda; a copy of the
    // arguments travels to the main thread.
    _rewardedAd->OnFailedLoad += PostToMainThread<nexa::LoadErrorEventArgs>(
        Life(), [this](const nexa::LoadErrorEventArgs& args) { OnRewardedAdsFailedLoad(args); });
    _rewardedAd->OnFailedShow += PostToMainThread<nexa::ShowErrorEventArgs>(
        Life(), [this](const nexa::ShowErrorEventArgs& args) { OnRewardedAdsFailedShow(args); });
    _rewardedAd->OnClosed += PostToMainThread(Life(), [this] { OnRewardedAdsClosed(); });
    _rewardedAd->OnUserRewarded += PostToMainThread<nexa::RewardEventArgs>(
        Life(), [this](const nexa::RewardEventArgs& args) { OnRewardedAdsRewarded(args); });
    // Only the network's load failure is expected here; another error escapes to the promise,
    // which writes it to the engine log.
    try {
        adnetworks::Task load = _rewardedAd->LoadAsync();
        ResumeOnMainThread loaded(std::move(load), Life());
        co_await loaded;
    } catch (const nexa::LoadFailedException&) {
        // The failed-to-load event has already handled it.
    }
}

FireAndForget NexaAdsProviderWithMeditation::LoadInterstitial() {
    _interstitialAd = nexa::MediationService::CreateInterstitialAd(_interstitialId);
    _interstitialAd->OnLoaded += PostToMainThread(Life(), [this] { OnInterstitialLoaded(); });
    _interstitialAd->OnFailedLoad += PostToMainThread<nexa::LoadErrorEventArgs>(
        Life(), [this](const nexa::LoadErrorEventArgs& args) { OnInterstitialFailedLoad(args); });
    _interstitialAd->OnClosed += PostToMainThread(Life(), [this] { OnInterstitialClosed(); });
    // Any standard exception ends here as a log line. The retry does not depend on this routine:
    // it starts from the OnFailedLoad event.
    try {
        adnetworks::Task load = _interstitialAd->LoadAsync();
        ResumeOnMainThread loaded(std::move(load), Life());
        co_await loaded;
    } catch (const std::exception& error) {
        // The game's standard output carries its machine-read lines: the failure goes to the log.
        engine::Log::Info(error.what());
    }
}

void NexaAdsProviderWithMeditation::OnRewardedAdsLoaded() {
    DebugIfCan("Nexa - Reward Ads Loaded");
}

// A failed load arrives both as this event and as the exception in LoadRewarded; just this one
// tells the base, so one failure counts once.
void NexaAdsProviderWithMeditation::OnRewardedAdsFailedLoad(const nexa::LoadErrorEventArgs& args) {
    DebugIfCan("Nexa - Rewarded Ads Load Failed : " + args.message);
    RewardedLoadFailed();
}

void NexaAdsProviderWithMeditation::OnRewardedAdsFailedShow(const nexa::ShowErrorEventArgs&) {
    DebugIfCan("Nexa - Reward Ads Fail To Show");
    RewardedFailedToShow();
}

void NexaAdsProviderWithMeditation::OnRewardedAdsClosed() {
    DebugIfCan("Nexa - Reward Ads Closed");
    RewardedClosed();
}

// The reward's details are ignored, since callers of a rewarded show receive a plain bool.
void NexaAdsProviderWithMeditation::OnRewardedAdsRewarded(const nexa::RewardEventArgs&) {
    DebugIfCan("Nexa - Reward Ads Rewarded");
    RewardedWatched();
}

void NexaAdsProviderWithMeditation::OnInterstitialLoaded() {
    DebugIfCan("Nexa - Interstitial Ads Loaded");
}

void NexaAdsProviderWithMeditation::OnInterstitialFailedLoad(const nexa::LoadErrorEventArgs& args) {
    DebugIfCan("Nexa - Interstitial Fail To Load - " + args.message);
    InterstitialLoadFailed();
}

void NexaAdsProviderWithMeditation::OnInterstitialClosed() {
    DebugIfCan("Nexa - Interstitial Closed");
    InterstitialClosed();
}

// The pointer is null until the network has started, and stays so if the start fails, hence the
// test before the state is read.
bool NexaAdsProviderWithMeditation::IsInterstitialAvailable() {
    return _interstitialAd && _interstitialAd->adState() == nexa::AdState::Loaded;
}

bool NexaAdsProviderWithMeditation::IsRewardedAvailable() {
    return _rewardedAd && _rewardedAd->adState() == nexa::AdState::Loaded;
}

// Both shows are started without options and not awaited; the events report how they went.
void NexaAdsProviderWithMeditation::PresentInterstitial() {
    // The advert must exist by now: the pointer is used without a test, so availability has to be
    // established before this call.
    _interstitialAd->ShowAsync();
}

void NexaAdsProviderWithMeditation::PresentRewarded() {
    _rewardedAd->ShowAsync();
}

}  // namespace quillo::ads
