#pragma once
// The Nexa network's advert factory.
#include <memory>
#include <string>

#include "simulated/adnetworks/nexa_interstitial_ad.h"
#include "simulated/adnetworks/nexa_rewarded_ad.h"

namespace adnetworks::nexa {

class MediationService {
  public:
    /// A new interstitial advert object for `adUnitId` (main thread).
    static std::shared_ptr<InterstitialAd> CreateInterstitialAd(std::string adUnitId) {
        return std::make_shared<InterstitialAd>(std::move(adUnitId));
    }
    /// A new rewarded advert object for `adUnitId` (main thread).
    static std::shared_ptr<RewardedAd> CreateRewardedAd(std::string adUnitId) {
        return std::make_shared<RewardedAd>(std::move(adUnitId));
    }
};

}  // namespace adnetworks::nexa
