/*
 * Reads one Nexa settings asset: the fields common to the providers first, then the network's own,
 * with a fallback passed for the plain ones. The SDK type has its own reader because it may be
 * written as a name or as a number.
 */
#include "adsmanager/nexa_ads_setting.h"

#include <nlohmann/json.hpp>

#include "engine/assets/asset_reader.h"

namespace quillo::ads {

namespace {

// A missing key gives WITH_MEDITATION, "LEGACY" and 1 both give LEGACY, and an unknown name or a
// number such as 2 is reported through reader.Fail.
NexaAdsSdkType ReadSdkType(const engine::AssetReader& reader) {
    if (!reader.Has("sdkType")) return NexaAdsSdkType::WITH_MEDITATION;
    if (reader.json().at("sdkType").is_string()) {
        const std::string name = reader.Get<std::string>("sdkType");
        if (name == "WITH_MEDITATION") return NexaAdsSdkType::WITH_MEDITATION;
        if (name == "LEGACY") return NexaAdsSdkType::LEGACY;
        reader.Fail("sdkType", "unknown SDK type '" + name + "' (WITH_MEDITATION or LEGACY)");
    }
    const int value = reader.Get<int>("sdkType");
    // Tested before the cast because static_cast would turn any int into the enum without
    // complaint.
    if (value != 0 && value != 1) reader.Fail("sdkType", "expected 0 (WITH_MEDITATION) or 1 (LEGACY)");
    return static_cast<NexaAdsSdkType>(value);
}

}  // namespace

NexaAdsSetting NexaAdsSetting::FromAsset(const engine::AssetReader& reader) {
    NexaAdsSetting setting;
    setting.ReadCommon(reader);
    setting.enable = reader.Get<bool>("enable", false);
    setting.sdkType = ReadSdkType(reader);
    setting.appId = reader.Get("appId", "");
    setting.interstitialId = reader.Get("interstitialId", "");
    setting.rewardedId = reader.Get("rewardedId", "");
    setting.testMode = reader.Get<bool>("testMode", false);
    return setting;
}

}  // namespace quillo::ads
