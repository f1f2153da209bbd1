#pragma once
// What the Admob network's interstitial and rewarded adverts share: their events (raised on the
// network's thread), LoadAd, IsLoaded and Show. Create them with std::make_shared.
#include <string>

#include "simulated/adnetworks/admob_types.h"
#include "simulated/adnetworks/advert.h"
#include "simulated/adnetworks/sdk_event.h"

namespace adnetworks::admob {

class FullScreenAd : public Advert {
  public:
    SdkEvent<> OnAdLoaded;
    SdkEvent<const AdError&> OnAdFailedToLoad;
    SdkEvent<const AdError&> OnAdFailedToShow;
    SdkEvent<> OnAdClosed;

    /// Starts loading an advert for the ad unit.
    void LoadAd(const AdRequest& request);
    /// Whether an advert is loaded and not yet shown.
    bool IsLoaded() const { return state() == State::Loaded; }
    /// Shows the loaded advert over the game; OnAdFailedToShow when that is not possible.
    void Show();

  protected:
    FullScreenAd(AdvertType type, std::string adUnitId);

  private:
    void RaiseLoaded() override;
    void RaiseLoadFailed(const AdFailure& failure) override;
    void RaiseShowFailed(const AdFailure& failure) override;
    void RaiseClosed() override;
};

}  // namespace adnetworks::admob
