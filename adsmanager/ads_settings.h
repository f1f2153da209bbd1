#pragma once
// The "AdsSettings" asset: the range of ended levels between interstitials, each network's
// settings per platform, and the consent question. Fields under their serialized names:
//   {"type": "AdsSettings",
//    "_minAndMaxGameOversBetweenInterstitialAds": [2, 4],
//    "_iosAdmobSetting": {...}, "_androidAdmobSetting": {...},
//    "_iosNexaAdsSetting": {...}, "_androidNexaAdsSetting": {...},
//    "_consentSetting": {...}}
#include <memory>

#include "adsmanager/admob_setting.h"
#include "adsmanager/consent_setting.h"
#include "adsmanager/nexa_ads_setting.h"
#include "engine/assets/settings_asset.h"
#include "engine/core/math.h"

namespace quillo::ads {

class AdsSettings : public engine::SettingsAsset {
  public:
    static constexpr const char* MIN_AND_MAX_GAME_OVERS_BETWEEN_INTERSTITIAL_ADS_FIELD =
        "_minAndMaxGameOversBetweenInterstitialAds";
    static constexpr const char* IOS_ADMOB_SETTING_FIELD = "_iosAdmobSetting";
    static constexpr const char* ANDROID_ADMOB_SETTING_FIELD = "_androidAdmobSetting";
    static constexpr const char* IOS_NEXA_ADS_SETTING_FIELD = "_iosNexaAdsSetting";
    static constexpr const char* ANDROID_NEXA_ADS_SETTING_FIELD = "_androidNexaAdsSetting";
    static constexpr const char* CONSENT_SETTINGS_FIELD = "_consentSetting";

    /// Reads the asset; a range whose minimum is negative or above its maximum, or a negative
    /// weight, is an AssetError naming the field.
    static std::unique_ptr<AdsSettings> FromAsset(const engine::AssetReader& reader);
    /// The "AdsSettings" asset (the same loaded object on every call), or none when it fails.
    static AdsSettings* Default();

    /// x: the minimum, y: the maximum, both inclusive.
    engine::IVec2 MinAndMaxGameOversBetweenInterstitialAds() const {
        return _minAndMaxGameOversBetweenInterstitialAds;
    }
    const AdmobSetting& IOSAdmobSetting() const { return _iosAdmobSetting; }
    const AdmobSetting& AndroidAdmobSetting() const { return _androidAdmobSetting; }
    const NexaAdsSetting& IOSNexaAdsSetting() const { return _iosNexaAdsSetting; }
    const NexaAdsSetting& AndroidNexaAdsSetting() const { return _androidNexaAdsSetting; }
    const quillo::ads::ConsentSetting& ConsentSetting() const { return _consentSetting; }

  private:
    engine::IVec2 _minAndMaxGameOversBetweenInterstitialAds{2, 4};
    AdmobSetting _iosAdmobSetting;
    AdmobSetting _androidAdmobSetting;
    NexaAdsSetting _iosNexaAdsSetting;
    NexaAdsSetting _androidNexaAdsSetting;
    quillo::ads::ConsentSetting _consentSetting;
};

}  // namespace quillo::ads
