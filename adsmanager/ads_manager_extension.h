#pragma once
#include "adsmanager/i_ads_manager.h"

namespace quillo::ads {

class AdsManagerExtension {
  public:
    /// The pacing step of one ended level, without asking whether it showed an interstitial.
    static void ShowOrPassInterstitialIfCan(IAdsManager& manager) {
        bool showing = false;
        manager.ShowOrPassInterstitialIfCan(showing);
    }
};

}  // namespace quillo::ads
