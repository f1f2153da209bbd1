#pragma once
// What the game asks of the ads manager. A provider id ("ADMOB", "NEXA") limits a request to that
// network; an empty one means any network.
#include <functional>
#include <string_view>

#include "adsmanager/i_initializable.h"

namespace quillo::ads {

class IAdsManager : public IInitializable {
  public:
    /// Whether the consent question has been answered.
    virtual bool HaveSetupConsent() const = 0;
    /// Whether the player agreed to advertising (false when not answered).
    virtual bool ConsentActive() const = 0;
    virtual void SetConsentActive(bool active) = 0;
    /// The interstitial pacing step of one ended level; `showing` tells whether it showed one.
    virtual void ShowOrPassInterstitialIfCan(bool& showing) = 0;
    /// Counts one ended level down without showing.
    virtual void PassInterstitialIfCan() = 0;
    virtual bool IsInterstitialAvailable(std::string_view providerId = {}) = 0;
    virtual bool IsRewardedAvailable(std::string_view providerId = {}) = 0;
    virtual void ShowInterstitial(std::string_view providerId = {}) = 0;
    /// Shows a rewarded advert; with none ready, `onComplete(false)` before returning.
    virtual void ShowRewarded(std::function<void(bool)> onComplete, std::string_view providerId = {}) = 0;
};

}  // namespace quillo::ads
