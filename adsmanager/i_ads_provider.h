#pragma once
#include <functional>

namespace quillo::ads {

/// One advertising network as the ads manager sees it.
class IAdsProvider {
  public:
    virtual ~IAdsProvider() = default;
    virtual bool IsInterstitialAvailable() = 0;
    virtual bool IsRewardedAvailable() = 0;
    /// Shows the loaded interstitial; InvalidOperationError when none is loaded.
    virtual void ShowInterstitial() = 0;
    /// Shows the loaded rewarded advert; the provider decides when `completed` is called.
    /// InvalidOperationError when none is loaded.
    virtual void ShowRewarded(std::function<void(bool)> completed) = 0;
};

}  // namespace quillo::ads
