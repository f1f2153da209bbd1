#pragma once
// The Admob network's settings (one for Android, one for iOS).
//   {"interstitialPriority": 1, "rewardedPriority": 1, "debug": true, "enable": true,
//    "interstitialId": "...", "admobRewardedId": "..."}
#include <string>

#include "adsmanager/ads_provider_settings.h"

namespace quillo::ads {

class AdmobSetting : public AdsProviderSettings {
  public:
    static constexpr const char* ID = "ADMOB";
    static AdmobSetting FromAsset(const engine::AssetReader& reader);

    std::string Id() const override { return ID; }

    bool enable = false;  ///< Kept with the asset; the provider is created regardless.
    std::string interstitialId;
    std::string admobRewardedId;
};

}  // namespace quillo::ads
