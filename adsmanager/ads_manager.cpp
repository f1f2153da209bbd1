/*
 * Decides when an advert is shown and which network serves it. Init creates the providers and
 * registers them with their settings; a show request filters that registry through Candidates and
 * draws one of the ready providers by weight. The pacing countdown and the consent answer are both
 * kept in PrefManager, so static and instance methods see the same values.
 */
#include "adsmanager/ads_manager.h"

#include <algorithm>

#include "adsmanager/admob_ads_provider.h"
#include "adsmanager/ads_settings.h"
#include "adsmanager/nexa_ads_provider_with_meditation.h"
#include "adsmanager/pref_manager.h"
#include "engine/platform/platform.h"
#include "simulated/adnetworks/admob_mobile_ads.h"
#include "simulated/adnetworks/nexa_services.h"

namespace quillo::ads {

namespace {

float Weight(const AdsProviderSettings& settings, bool interstitial) {
    return interstitial ? settings.interstitialPriority : settings.rewardedPriority;
}

bool Admits(std::string_view providerId, const AdsProviderSettings& settings) {
    return providerId.empty() || providerId == settings.Id();
}

}  // namespace

void AdsManager::Start() {
    if (HaveSetupConsent()) {
        Init();
        return;
    }
    const AdsSettings* settings = AdsSettings::Default();
    if (settings && !settings->ConsentSetting().enable) Init();
}

void AdsManager::Init() {
    if (_initialized) return;
    // A missing or malformed asset has been reported by the asset loader; adverts stay off.
    const AdsSettings* settings = AdsSettings::Default();
    // _initialized stays false on this path, so a later call tries again.
    if (!settings) return;
    // This comes before the providers are made because the AdmobAdsProvider constructor already
    // starts its network, whose completion requests adverts.
    TellNetworksTheConsent();
    const bool android = engine::CurrentPlatform().platform() == engine::RuntimePlatform::Android;
    const AdmobSetting& admob = android ? settings->AndroidAdmobSetting() : settings->IOSAdmobSetting();
    const NexaAdsSetting& nexa = android ? settings->AndroidNexaAdsSetting() : settings->IOSNexaAdsSetting();
    // Both are made before either is registered, so a failure leaves no half-filled registry.
    auto admobProvider = std::make_unique<AdmobAdsProvider>(admob);
    auto nexaProvider = std::make_unique<NexaAdsProviderWithMeditation>(nexa);
    // The registry keeps the address of these settings, which live inside the AdsSettings object,
    // so that object must stay loaded while the providers are registered.
    RegisterProvider(std::move(admobProvider), admob);
    RegisterProvider(std::move(nexaProvider), nexa);
    _initialized = true;
}

void AdsManager::TellNetworksTheConsent() const {
    // Without this check an unanswered question would be passed on as a refusal, since
    // ConsentActive falls back to false.
    if (!HaveSetupConsent()) return;
    const bool agreed = ConsentActive();
    adnetworks::admob::MobileAds::SetUserConsent(agreed);
    adnetworks::nexa::NexaServices::SetUserConsent(agreed);
}

bool AdsManager::HaveSetupConsent() const {
    // The key's presence is the test, so a stored No counts as answered.
    return PrefManager::HasKey(CONSENT_ACTIVE_KEY);
}

bool AdsManager::ConsentActive() const {
    return PrefManager::GetBool(CONSENT_ACTIVE_KEY, false);
}

void AdsManager::SetConsentActive(bool active) {
    // Stored first, because TellNetworksTheConsent reads the answer back from PrefManager.
    PrefManager::SetBool(CONSENT_ACTIVE_KEY, active);
    // A changed answer (the settings) reaches the started networks for the adverts they fetch next.
    if (_initialized) TellNetworksTheConsent();
}

int AdsManager::AdsPassLeftCount() {
    if (!PrefManager::HasKey(ADS_PASS_LEFT_COUNT_KEY)) SetForNextAds();
    return PrefManager::GetInt(ADS_PASS_LEFT_COUNT_KEY, 0);
}

void AdsManager::SetAdsPassLeftCount(int count) {
    PrefManager::SetInt(ADS_PASS_LEFT_COUNT_KEY, count);
}

void AdsManager::SetForNextAds() {
    // Without the settings there is no range to draw from; the count then reads as 0.
    const AdsSettings* settings = AdsSettings::Default();
    if (!settings) return;
    const engine::IVec2 range = settings->MinAndMaxGameOversBetweenInterstitialAds();
    // The integer draw leaves out its upper bound, hence the + 1: a range of 2 to 4 calls Range(2,
    // 5) and yields 2, 3 or 4.
    SetAdsPassLeftCount(engine::Random::Range(range.x, range.y + 1));
}

void AdsManager::PassInterstitialIfCan() {
    if (!EnableAds()) return;
    // At 0 with no advert ready the count stays 0, so a later ended level can show one as soon as
    // it is ready.
    SetAdsPassLeftCount(std::max(AdsPassLeftCount() - 1, 0));
}

void AdsManager::ShowAdsIfPassedIfCan() {
    if (!EnableAds() || AdsPassLeftCount() > 0 || !IsInterstitialAvailable()) return;
    ShowInterstitial();
    // Drawn after the show, so a show that throws leaves the old count in place.
    SetForNextAds();
}

// With pacing on, a stored count of 2 and an advert ready, the first two calls count down to 1 and
// 0, and the third shows the advert and draws a new count.
void AdsManager::ShowOrPassInterstitialIfCan(bool& showing) {
    if (!EnableAds()) {
        showing = false;
    } else if (AdsPassLeftCount() <= 0 && IsInterstitialAvailable()) {
        ShowAdsIfPassedIfCan();
        showing = true;
    } else {
        PassInterstitialIfCan();
        showing = false;
    }
    // The stored count as it is, without drawing one when pacing is off.
    InterstitialPaced.Raise(showing, PrefManager::GetInt(ADS_PASS_LEFT_COUNT_KEY, 0));
}

std::vector<AdsManager::Registration>& AdsManager::Registry() {
    // The registered instance's list is used even when the call is made on another AdsManager; the
    // object's own list serves while none is registered.
    AdsManager* instance = Instance();
    return instance ? instance->_providerVsSettings : _providerVsSettings;
}

const std::vector<AdsManager::Registration>& AdsManager::ProviderVsSettings() const {
    const AdsManager* instance = Instance();
    return instance ? instance->_providerVsSettings : _providerVsSettings;
}

void AdsManager::RegisterProvider(std::unique_ptr<IAdsProvider> provider,
                                  const AdsProviderSettings& settings) {
    if (!provider) return;
    Registry().push_back(Registration{std::move(provider), &settings});
}

// The returned pointers lead into the registry's vector, so they must be used before another
// provider is registered, which may move its elements.
std::vector<const AdsManager::Registration*> AdsManager::Candidates(Kind kind, std::string_view providerId) {
    const bool interstitial = kind == Kind::Interstitial;
    std::vector<const Registration*> candidates;
    for (const auto& entry : Registry()) {
        // Zero weights are dropped here, so a non-empty result has a positive total for the draw.
        if (!Admits(providerId, *entry.settings) || Weight(*entry.settings, interstitial) <= 0.f) continue;
        const bool ready =
            interstitial ? entry.provider->IsInterstitialAvailable() : entry.provider->IsRewardedAvailable();
        if (ready) candidates.push_back(&entry);
    }
    return candidates;
}

bool AdsManager::IsInterstitialAvailable(std::string_view providerId) {
    return !Candidates(Kind::Interstitial, providerId).empty();
}

bool AdsManager::IsRewardedAvailable(std::string_view providerId) {
    return !Candidates(Kind::Rewarded, providerId).empty();
}

void AdsManager::ShowInterstitial(std::string_view providerId) {
    const auto candidates = Candidates(Kind::Interstitial, providerId);
    if (candidates.empty()) return;
    std::vector<float> weights;
    weights.reserve(candidates.size());
    for (const Registration* entry : candidates)
        weights.push_back(entry->settings->interstitialPriority);
    // With weights 1 and 3 the running sums are 1 and 4: a draw of 0.5 picks the first provider,
    // 2.5 the second.
    GetRandomWithPriority(candidates, weights)->provider->ShowInterstitial();
}

void AdsManager::ShowRewarded(std::function<void(bool)> onComplete, std::string_view providerId) {
    const auto candidates = Candidates(Kind::Rewarded, providerId);
    if (candidates.empty()) {
        if (onComplete) onComplete(false);
        return;
    }
    std::vector<float> weights;
    weights.reserve(candidates.size());
    for (const Registration* entry : candidates)
        weights.push_back(entry->settings->rewardedPriority);
    GetRandomWithPriority(candidates, weights)->provider->ShowRewarded(std::move(onComplete));
}

}  // namespace quillo::ads
