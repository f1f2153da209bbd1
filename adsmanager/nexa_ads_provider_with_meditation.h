#pragma once
// The Nexa network's provider: starts the network asynchronously (not awaited; a failed start
// ends the provider's activity for the run), keeps one rewarded and one interstitial advert
// loaded, loads a new one at once after each close and each failed show of a rewarded advert, and
// 5 s after each failed load; a rewarded advert reports to the caller as every provider's does
// (ads_provider_base.h). The asynchronous routines and every network event run on the main thread;
// with `debug` on each event is logged.
#include <exception>
#include <memory>
#include <string>

#include "adsmanager/ads_provider_base.h"
#include "adsmanager/ads_provider_settings.h"
#include "adsmanager/main_thread.h"

namespace adnetworks::nexa {
class InterstitialAd;
class RewardedAd;
struct LoadErrorEventArgs;
struct ShowErrorEventArgs;
struct RewardEventArgs;
}  // namespace adnetworks::nexa

namespace quillo::ads {

class NexaAdsProviderWithMeditation : public AdsProviderBase {
  public:
    /// Seconds of scaled game time before a failed load is tried again.
    static constexpr float kRetrySeconds = 5.f;

    /// `settings` must be a NexaAdsSetting (else InvalidCastError); starts initialising with its
    /// app id and returns without waiting for it.
    explicit NexaAdsProviderWithMeditation(const AdsProviderSettings& settings);
    ~NexaAdsProviderWithMeditation() override;

    bool IsInterstitialAvailable() override;
    bool IsRewardedAvailable() override;

  private:
    FireAndForget Initialize(std::string appId);
    void OnInitializationComplete();
    void OnInitializationFailed(const std::exception& error);
    FireAndForget LoadRewarded();
    FireAndForget LoadInterstitial();

    void OnRewardedAdsLoaded();
    void OnRewardedAdsFailedLoad(const adnetworks::nexa::LoadErrorEventArgs& args);
    void OnRewardedAdsFailedShow(const adnetworks::nexa::ShowErrorEventArgs& args);
    void OnRewardedAdsClosed();
    void OnRewardedAdsRewarded(const adnetworks::nexa::RewardEventArgs& args);
    void OnInterstitialLoaded();
    void OnInterstitialFailedLoad(const adnetworks::nexa::LoadErrorEventArgs& args);
    void OnInterstitialClosed();

    void PresentInterstitial() override;
    void PresentRewarded() override;
    void NewInterstitial() override { LoadInterstitial(); }
    void NewRewarded() override { LoadRewarded(); }

    std::shared_ptr<adnetworks::nexa::InterstitialAd> _interstitialAd;
    std::shared_ptr<adnetworks::nexa::RewardedAd> _rewardedAd;
};

}  // namespace quillo::ads
