/*
 * Reads the fields shared by all networks' settings and rejects weights that a weighted draw could
 * not use.
 */
#include "adsmanager/ads_provider_settings.h"

#include <cmath>

#include "engine/assets/asset_reader.h"

namespace quillo::ads {

namespace {

float Priority(const engine::AssetReader& reader, const char* field) {
    const float value = reader.Get<float>(field, 0.f);
    // The negated comparison also catches NaN, which fails every ordering test; isfinite rejects
    // infinity, which would make the draw's total infinite.
    if (!(value >= 0.f) || !std::isfinite(value)) reader.Fail(field, "expected a weight of 0 or more");
    return value;
}

}  // namespace

void AdsProviderSettings::ReadCommon(const engine::AssetReader& reader) {
    interstitialPriority = Priority(reader, "interstitialPriority");
    rewardedPriority = Priority(reader, "rewardedPriority");
    debug = reader.Get<bool>("debug", false);
}

}  // namespace quillo::ads
