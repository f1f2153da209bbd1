/*
 * Turns the asset's JSON object into an AdsSettings, handing each nested object to its own type's
 * FromAsset, and gives the rest of the module access to the loaded asset through Default.
 */
#include "adsmanager/ads_settings.h"

#include "engine/assets/asset_reader.h"
#include "engine/assets/assets.h"

namespace quillo::ads {

std::unique_ptr<AdsSettings> AdsSettings::FromAsset(const engine::AssetReader& reader) {
    auto settings = std::make_unique<AdsSettings>();
    const char* rangeField = MIN_AND_MAX_GAME_OVERS_BETWEEN_INTERSTITIAL_ADS_FIELD;
    const engine::IVec2 range =
        reader.GetIVec2(rangeField, settings->_minAndMaxGameOversBetweenInterstitialAds);
    // Equal ends are accepted, so [3, 3] gives a fixed count of 3, while [4, 2] and [-1, 2] are
    // reported under the field's name.
    if (range.x < 0 || range.x > range.y)
        reader.Fail(rangeField, "expected [minimum, maximum] with 0 <= minimum <= maximum");
    settings->_minAndMaxGameOversBetweenInterstitialAds = range;
    settings->_iosAdmobSetting = AdmobSetting::FromAsset(reader.Child(IOS_ADMOB_SETTING_FIELD));
    settings->_androidAdmobSetting = AdmobSetting::FromAsset(reader.Child(ANDROID_ADMOB_SETTING_FIELD));
    settings->_iosNexaAdsSetting = NexaAdsSetting::FromAsset(reader.Child(IOS_NEXA_ADS_SETTING_FIELD));
    settings->_androidNexaAdsSetting =
        NexaAdsSetting::FromAsset(reader.Child(ANDROID_NEXA_ADS_SETTING_FIELD));
    settings->_consentSetting = quillo::ads::ConsentSetting::FromAsset(reader.Child(CONSENT_SETTINGS_FIELD));
    return settings;
}

AdsSettings* AdsSettings::Default() {
    // Registering the type on each call, ahead of the load, spares callers a separate set-up step.
    engine::Assets::RegisterType<AdsSettings>("AdsSettings");
    return engine::Resources::Load<AdsSettings>("AdsSettings");
}

}  // namespace quillo::ads
