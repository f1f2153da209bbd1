/*
 * Builds the consent settings from an asset, passing false or an empty URL as the fallback for
 * each key it reads.
 */
#include "adsmanager/consent_setting.h"

#include "engine/assets/asset_reader.h"

namespace quillo::ads {

ConsentSetting ConsentSetting::FromAsset(const engine::AssetReader& reader) {
    ConsentSetting setting;
    setting.enable = reader.Get<bool>("enable", false);
    setting.privatePolicy = reader.Get<bool>("privatePolicy", false);
    setting.privatePolicyUrl = reader.Get("privatePolicyUrl", "");
    return setting;
}

}  // namespace quillo::ads
