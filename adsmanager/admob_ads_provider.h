#pragma once
// The Admob network's provider: keeps one interstitial and one rewarded advert loaded, loads a new
// one at once after each close and each failed show of a rewarded advert, and 6 s after each failed
// load; a rewarded advert reports to the caller as every provider's does (ads_provider_base.h).
// Every network event is handled on the main thread; with `debug` on each is written to the log.
#include <memory>

#include "adsmanager/ads_provider_base.h"
#include "adsmanager/ads_provider_settings.h"

namespace adnetworks::admob {
class InterstitialAd;
class RewardedAd;
}  // namespace adnetworks::admob

namespace quillo::ads {

class AdmobAdsProvider : public AdsProviderBase {
  public:
    /// Seconds of scaled game time before a failed load is tried again.
    static constexpr float kRetrySeconds = 6.f;

    /// `settings` must be an AdmobSetting (else InvalidCastError); starts the network, whose
    /// completion requests the first interstitial and rewarded advert.
    explicit AdmobAdsProvider(const AdsProviderSettings& settings);
    ~AdmobAdsProvider() override;

    bool IsInterstitialAvailable() override;
    bool IsRewardedAvailable() override;

  private:
    void RequestInterstitial();
    void RequestRewardVideo();
    void RewardBaseVideoOnOnAdRewarded();

    void PresentInterstitial() override;
    void PresentRewarded() override;
    void NewInterstitial() override { RequestInterstitial(); }
    void NewRewarded() override { RequestRewardVideo(); }

    std::shared_ptr<adnetworks::admob::RewardedAd> _rewardBaseVideo;
    std::shared_ptr<adnetworks::admob::InterstitialAd> _interstitialAd;
};

}  // namespace quillo::ads
