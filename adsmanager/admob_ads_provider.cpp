#include "adsmanager/admob_ads_provider.h"

#include "adsmanager/admob_setting.h"
#include "adsmanager/main_thread.h"
#include "adsmanager/retry_later.h"
#include "engine/core/errors.h"
#include "simulated/adnetworks/admob_interstitial_ad.h"
#include "simulated/adnetworks/admob_mobile_ads.h"
#include "simulated/adnetworks/admob_rewarded_ad.h"
#include "udebug/u_debug.h"

namespace quillo::ads {

namespace admob = adnetworks::admob;

namespace {

const AdmobSetting& AsAdmob(const AdsProviderSettings& settings) {
    const auto* admob = dynamic_cast<const AdmobSetting*>(&settings);
    if (!admob) throw engine::InvalidCastError();
    return *admob;
}

}  // namespace

AdmobAdsProvider::AdmobAdsProvider(const AdsProviderSettings& settings) {
    const AdmobSetting& admob = AsAdmob(settings);
    _interstitialId = admob.interstitialId;
    _rewardedId = admob.admobRewardedId;
    _debug = admob.debug;
    // Whatever the status, the provider asks for its adverts (a network that failed to start
    // fails the loads, which are retried).
    admob::MobileAds::Initialize(
        PostToMainThread<admob::InitializationStatus>(life_, [this](const admob::InitializationStatus&) {
            RequestInterstitial();
            RequestRewardVideo();
        }));
}

AdmobAdsProvider::~AdmobAdsProvider() = default;

void AdmobAdsProvider::DebugIfCan(const std::string& message) const {
    if (_debug) qudebug::UDebug::Debug(message);
}

void AdmobAdsProvider::RequestInterstitial() {
    _interstitialAd = std::make_shared<admob::InterstitialAd>(_interstitialId);
    _interstitialAd->OnAdClosed += PostToMainThread(life_, [this] {
        DebugIfCan("Admob - Interstitial Closed");
        RequestInterstitial();
    });
    _interstitialAd->OnAdFailedToLoad +=
        PostToMainThread<admob::AdError>(life_, [this](const admob::AdError& error) {
            DebugIfCan("Admob - Interstitial Load Fail : " + error.ToString());
            RetryLater(kRetrySeconds, life_, [this] { RequestInterstitial(); });
        });
    _interstitialAd->OnAdLoaded +=
        PostToMainThread(life_, [this] { DebugIfCan("Admob - Interstitial Loaded"); });
    _interstitialAd->LoadAd(admob::AdRequest{});
}

void AdmobAdsProvider::RequestRewardVideo() {
    _rewardBaseVideo = std::make_shared<admob::RewardedAd>(_rewardedId);
    _rewardBaseVideo->OnUserEarnedReward += PostToMainThread<admob::Reward>(
        life_, [this](const admob::Reward&) { RewardBaseVideoOnOnAdRewarded(); });
    _rewardBaseVideo->OnAdLoaded +=
        PostToMainThread(life_, [this] { DebugIfCan("Admob - Reward Ads Loaded."); });
    _rewardBaseVideo->OnAdFailedToLoad +=
        PostToMainThread<admob::AdError>(life_, [this](const admob::AdError& error) {
            DebugIfCan("Admob - Reward Ads Failed to Load:" + error.ToString());
            RetryLater(kRetrySeconds, life_, [this] { RequestRewardVideo(); });
        });
    _rewardBaseVideo->OnAdClosed += PostToMainThread(life_, [this] {
        DebugIfCan("Admob - Reward Ads Closed.");
        RequestRewardVideo();
    });
    _rewardBaseVideo->LoadAd(admob::AdRequest{});
}

void AdmobAdsProvider::RewardBaseVideoOnOnAdRewarded() {
    // Cleared before the call: the callback may start the next rewarded advert.
    std::function<void(bool)> callback = std::move(_rewardVideoAdsCallback);
    _rewardVideoAdsCallback = nullptr;
    if (callback) callback(true);
}

bool AdmobAdsProvider::IsInterstitialAvailable() {
    return _interstitialAd && _interstitialAd->IsLoaded();
}

bool AdmobAdsProvider::IsRewardedAvailable() {
    return _rewardBaseVideo && _rewardBaseVideo->IsLoaded();
}

void AdmobAdsProvider::ShowInterstitial() {
    if (!IsInterstitialAvailable()) throw engine::InvalidOperationError();
    _interstitialAd->Show();
}

void AdmobAdsProvider::ShowRewarded(std::function<void(bool)> completed) {
    if (!IsRewardedAvailable()) throw engine::InvalidOperationError();
    _rewardVideoAdsCallback = std::move(completed);
    _rewardBaseVideo->Show();
}

}  // namespace quillo::ads
