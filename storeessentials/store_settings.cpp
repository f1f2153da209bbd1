/*
 * Loads the iOS app id from its asset and refuses a malformed one before any address can be built
 * from it.
 */
#include "storeessentials/store_settings.h"

#include <algorithm>
#include <cctype>

#include "engine/assets/asset_reader.h"
#include "engine/assets/assets.h"

namespace quillo::store {

namespace {
// App Store ids are decimal numbers of about ten digits; the bound only keeps nonsense out.
constexpr std::size_t kMaxIdDigits = 20;
}  // namespace

std::unique_ptr<StoreSettings> StoreSettings::FromAsset(const engine::AssetReader& reader) {
    auto settings = std::make_unique<StoreSettings>();
    const std::string id = reader.Get<std::string>(IOS_APP_ID);
    // The emptiness test is needed because all_of is true for an empty range. An id of 20 digits
    // passes, one of 21 fails.
    const bool digits =
        !id.empty() && id.size() <= kMaxIdDigits &&
        std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
    if (!digits) reader.Fail(IOS_APP_ID, "expected the app's numeric App Store id (digits only)");
    settings->_iosAppId = id;
    return settings;
}

StoreSettings* StoreSettings::Default() {
    // The type is registered before the load, which has to resolve the asset's "type" name.
    engine::Assets::RegisterType<StoreSettings>("StoreSettings");
    return engine::Resources::Load<StoreSettings>("StoreSettings");
}

}  // namespace quillo::store
