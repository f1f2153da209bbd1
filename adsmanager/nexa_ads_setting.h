#pragma once
// The Nexa network's settings (one for Android, one for iOS).
//   {"interstitialPriority": 1, "rewardedPriority": 1, "debug": true, "enable": true,
//    "sdkType": "WITH_MEDITATION", "appId": "...", "interstitialId": "...", "rewardedId": "...",
//    "testMode": true}
#include <string>

#include "adsmanager/ads_provider_settings.h"

namespace quillo::ads {

enum class NexaAdsSdkType { WITH_MEDITATION = 0, LEGACY = 1 };

class NexaAdsSetting : public AdsProviderSettings {
  public:
    static constexpr const char* ID = "NEXA";
    static NexaAdsSetting FromAsset(const engine::AssetReader& reader);

    std::string Id() const override { return ID; }

    // `enable`, `sdkType` and `testMode` are kept with the asset and not read at run time.
    bool enable = false;
    NexaAdsSdkType sdkType = NexaAdsSdkType::WITH_MEDITATION;
    std::string appId;
    std::string interstitialId;
    std::string rewardedId;
    bool testMode = false;
};

}  // namespace quillo::ads
