/*
 * Connects the Admob SDK's advert objects to the shared provider logic. Each request builds a new
 * advert object, subscribes to its events and starts its load. The handlers go through
 * PostToMainThread with the Life() token and end in the base class's reactions, which call
 * NewInterstitial or NewRewarded and so start the next request. Loaded events are just logged;
 * readiness is asked of the current advert object.
 */
#include "adsmanager/admob_ads_provider.h"

#include "adsmanager/admob_setting.h"
#include "adsmanager/main_thread.h"
#include "simulated/adnetworks/admob_interstitial_ad.h"
#include "simulated/adnetworks/admob_mobile_ads.h"
#include "simulated/adnetworks/admob_rewarded_ad.h"

namespace quillo::ads {

namespace admob = adnetworks::admob;

namespace {

// The fields are filled by position: debug, interstitial id, rewarded id. Both ids are strings, so
// swapping them would still compile.
AdsProviderBase::Identity IdentityOf(const AdmobSetting& admob) {
    return {admob.debug, admob.interstitialId, admob.admobRewardedId};
}

}  // namespace

// The settings cast runs before the base is built, so settings of another network throw before
// anything is started.
AdmobAdsProvider::AdmobAdsProvider(const AdsProviderSettings& settings)
    : AdsProviderBase(IdentityOf(SettingsAs<AdmobSetting>(settings)), kRetrySeconds) {
    // Whatever the status, the provider asks for its adverts (a network that failed to start
    // fails the loads, which are retried).
    admob::MobileAds::Initialize(
        PostToMainThread<admob::InitializationStatus>(Life(), [this](const admob::InitializationStatus&) {
            // Until this runs both advert pointers are null and both availability checks answer
            // false.
            RequestInterstitial();
            RequestRewardVideo();
        }));
}

AdmobAdsProvider::~AdmobAdsProvider() = default;

void AdmobAdsProvider::RequestInterstitial() {
    _interstitialAd = std::make_shared<admob::InterstitialAd>(_interstitialId);
    _interstitialAd->OnAdClosed += PostToMainThread(Life(), [this] {
        DebugIfCan("Admob - Interstitial Closed");
        InterstitialClosed();
    });
    _interstitialAd->OnAdFailedToLoad +=
        PostToMainThread<admob::AdError>(Life(), [this](const admob::AdError& error) {
            DebugIfCan("Admob - Interstitial Load Fail : " + error.ToString());
            InterstitialLoadFailed();
        });
    _interstitialAd->OnAdLoaded +=
        PostToMainThread(Life(), [this] { DebugIfCan("Admob - Interstitial Loaded"); });
    // The load starts after the handlers are attached, so an early failure still reaches the
    // retry.
    _interstitialAd->LoadAd(admob::AdRequest{});
}

void AdmobAdsProvider::RequestRewardVideo() {
    _rewardBaseVideo = std::make_shared<admob::RewardedAd>(_rewardedId);
    // The reward's own data is ignored. This settles the pending callback with true, so a close
    // that follows finds none left to call with false.
    _rewardBaseVideo->OnUserEarnedReward += PostToMainThread<admob::Reward>(
        Life(), [this](const admob::Reward&) { RewardBaseVideoOnOnAdRewarded(); });
    _rewardBaseVideo->OnAdLoaded +=
        PostToMainThread(Life(), [this] { DebugIfCan("Admob - Reward Ads Loaded."); });
    _rewardBaseVideo->OnAdFailedToLoad +=
        PostToMainThread<admob::AdError>(Life(), [this](const admob::AdError& error) {
            DebugIfCan("Admob - Reward Ads Failed to Load:" + error.ToString());
            RewardedLoadFailed();
        });
    _rewardBaseVideo->OnAdFailedToShow +=
        PostToMainThread<admob::AdError>(Life(), [this](const admob::AdError& error) {
            DebugIfCan("Admob - Reward Ads Failed to Show:" + error.ToString());
            RewardedFailedToShow();
        });
    _rewardBaseVideo->OnAdClosed += PostToMainThread(Life(), [this] {
        DebugIfCan("Admob - Reward Ads Closed.");
        RewardedClosed();
    });
    _rewardBaseVideo->LoadAd(admob::AdRequest{});
}

void AdmobAdsProvider::RewardBaseVideoOnOnAdRewarded() {
    RewardedWatched();
}

bool AdmobAdsProvider::IsInterstitialAvailable() {
    return _interstitialAd && _interstitialAd->IsLoaded();
}

bool AdmobAdsProvider::IsRewardedAvailable() {
    return _rewardBaseVideo && _rewardBaseVideo->IsLoaded();
}

// The base class calls this after IsInterstitialAvailable has returned true, so the pointer is
// set.
void AdmobAdsProvider::PresentInterstitial() {
    _interstitialAd->Show();
}

void AdmobAdsProvider::PresentRewarded() {
    _rewardBaseVideo->Show();
}

}  // namespace quillo::ads
