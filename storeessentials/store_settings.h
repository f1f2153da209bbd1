#pragma once
// The "StoreSettings" asset: the game's id in the iOS App Store, which the store page's address
// is made from on every platform but Android.
//   {"type": "StoreSettings", "_iosAppId": "1234567890"}
#include <memory>
#include <string>

#include "engine/assets/settings_asset.h"

namespace engine {
class AssetReader;
}

namespace quillo::store {

class StoreSettings : public engine::SettingsAsset {
  public:
    /// Serialized name of the iOS app id field.
    static constexpr const char* IOS_APP_ID = "_iosAppId";

    /// Reads the asset. The id becomes part of a web address, so anything but the App Store's
    /// decimal digits is an AssetError naming the field.
    static std::unique_ptr<StoreSettings> FromAsset(const engine::AssetReader& reader);
    /// The "StoreSettings" asset (the same loaded object on every call), or none when it fails.
    static StoreSettings* Default();

    const std::string& IosAppId() const { return _iosAppId; }

  private:
    std::string _iosAppId;
};

}  // namespace quillo::store
