#pragma once
// An Admob interstitial advert for one ad unit id.
#include <string>

#include "simulated/adnetworks/admob_full_screen_ad.h"

namespace adnetworks::admob {

class InterstitialAd : public FullScreenAd {
  public:
    explicit InterstitialAd(std::string adUnitId)
        : FullScreenAd(AdvertType::Interstitial, std::move(adUnitId)) {}
};

}  // namespace adnetworks::admob
