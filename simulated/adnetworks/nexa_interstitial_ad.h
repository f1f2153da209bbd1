#pragma once
// A Nexa interstitial advert for one ad unit id.
#include <string>

#include "simulated/adnetworks/nexa_full_screen_ad.h"

namespace adnetworks::nexa {

class InterstitialAd : public FullScreenAd {
  public:
    explicit InterstitialAd(std::string adUnitId)
        : FullScreenAd(AdvertType::Interstitial, std::move(adUnitId)) {}
};

}  // namespace adnetworks::nexa
