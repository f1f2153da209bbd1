/*
 * Builds the settings from their asset object: the base class reads the weights and debug flag,
 * then the Admob fields are read here.
 */
#include "adsmanager/admob_setting.h"

#include "engine/assets/asset_reader.h"

namespace quillo::ads {

AdmobSetting AdmobSetting::FromAsset(const engine::AssetReader& reader) {
    AdmobSetting setting;
    setting.ReadCommon(reader);
    setting.enable = reader.Get<bool>("enable", false);
    setting.interstitialId = reader.Get("interstitialId", "");
    setting.admobRewardedId = reader.Get("admobRewardedId", "");
    return setting;
}

}  // namespace quillo::ads
