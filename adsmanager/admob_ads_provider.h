#pragma once
// The Admob network's provider: keeps one interstitial and one rewarded advert loaded, loads a new
// one at once after each close and 6 s after each failed load, and reports a rewarded advert's
// reward to the caller's callback (never a failure: an advert closed early calls nothing). Every
// network event is handled on the main thread; with `debug` on each is written to the log.
#include <functional>
#include <memory>
#include <string>

#include "adsmanager/ads_provider_settings.h"
#include "adsmanager/i_ads_provider.h"

namespace adnetworks::admob {
class InterstitialAd;
class RewardedAd;
struct AdError;
}  // namespace adnetworks::admob

namespace quillo::ads {

class AdmobAdsProvider : public IAdsProvider {
  public:
    /// Seconds of scaled game time before a failed load is tried again.
    static constexpr float kRetrySeconds = 6.f;

    /// `settings` must be an AdmobSetting (else InvalidCastError); starts the network, whose
    /// completion requests the first interstitial and rewarded advert.
    explicit AdmobAdsProvider(const AdsProviderSettings& settings);
    ~AdmobAdsProvider() override;

    bool IsInterstitialAvailable() override;
    bool IsRewardedAvailable() override;
    void ShowInterstitial() override;
    void ShowRewarded(std::function<void(bool)> completed) override;

  private:
    void RequestInterstitial();
    void RequestRewardVideo();
    void RewardBaseVideoOnOnAdRewarded();
    void DebugIfCan(const std::string& message) const;

    bool _debug = false;
    std::string _interstitialId;
    std::string _rewardedId;
    std::shared_ptr<adnetworks::admob::RewardedAd> _rewardBaseVideo;
    std::shared_ptr<adnetworks::admob::InterstitialAd> _interstitialAd;
    std::function<void(bool)> _rewardVideoAdsCallback;
    /// Dies with the provider: main-thread handlers and retries check it.
    std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};

}  // namespace quillo::ads
