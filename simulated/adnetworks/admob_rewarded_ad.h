#pragma once
// An Admob rewarded advert for one ad unit id: OnUserEarnedReward when it has been watched to
// the end (before OnAdClosed).
#include <string>

#include "simulated/adnetworks/admob_full_screen_ad.h"

namespace adnetworks::admob {

class RewardedAd : public FullScreenAd {
  public:
    explicit RewardedAd(std::string adUnitId) : FullScreenAd(AdvertType::Rewarded, std::move(adUnitId)) {}

    SdkEvent<const Reward&> OnUserEarnedReward;

  private:
    void RaiseRewardEarned() override { OnUserEarnedReward.Raise(Reward{}); }
};

}  // namespace adnetworks::admob
