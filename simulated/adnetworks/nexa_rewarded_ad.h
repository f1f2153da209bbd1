#pragma once
// A Nexa rewarded advert for one ad unit id: OnUserRewarded when it has been watched to the end
// (before OnClosed).
#include <string>

#include "simulated/adnetworks/nexa_full_screen_ad.h"

namespace adnetworks::nexa {

class RewardedAd : public FullScreenAd {
  public:
    explicit RewardedAd(std::string adUnitId) : FullScreenAd(AdvertType::Rewarded, std::move(adUnitId)) {}

    SdkEvent<const RewardEventArgs&> OnUserRewarded;

  private:
    void RaiseRewardEarned() override { OnUserRewarded.Raise(RewardEventArgs{}); }
};

}  // namespace adnetworks::nexa
