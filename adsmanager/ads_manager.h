#pragma once
// The one object through which the game asks for adverts. It keeps a registry of the networks'
// providers with their settings, picks the network that serves a request by a weighted draw, paces
// interstitials by a persisted countdown of ended levels, and holds the answer to the consent
// question. It lives in the first scene and survives every scene load.
//
// Start-up: when the consent question has been answered, or is not asked, the networks start as
// the manager starts; otherwise the consent panel starts them through Init once it is answered.
//
// Pacing: "AdsPassLeftCount" is the number of ended levels still to pass before the next
// interstitial. Each ended level either shows one (the count is 0 or less and one is ready; a new
// count is then drawn from the settings' range) or counts down by one (never below 0).
#include <functional>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "adsmanager/ads_provider_settings.h"
#include "adsmanager/ads_utilities.h"
#include "adsmanager/i_ads_manager.h"
#include "adsmanager/i_ads_provider.h"
#include "engine/core/event.h"
#include "engine/core/random.h"

namespace quillo::ads {

class AdsManager : public Singleton<AdsManager>, public IAdsManager {
  public:
    static constexpr const char* ADS_PASS_LEFT_COUNT_KEY = "AdsPassLeftCount";
    static constexpr const char* CONSENT_ACTIVE_KEY = "ConsentActive";

    /// One registered provider with the settings it was made from.
    struct Registration {
        std::unique_ptr<IAdsProvider> provider;
        const AdsProviderSettings* settings = nullptr;
    };

    /// Scene data: false stops the pacing (no interstitial is shown or counted down); rewarded
    /// adverts and explicit shows are not affected.
    bool _enableAds = true;

    /// Raised by every pacing step with whether it showed an interstitial and the count left after it.
    static inline engine::Event<AdsManager, bool, int> InterstitialPaced;

    bool Initialized() const override { return _initialized; }
    /// Creates the two networks' providers (Admob, then Nexa) with the settings of the platform
    /// (Android's on Android, iOS's elsewhere), after telling both networks the stored consent
    /// answer. Once per run: later calls do nothing.
    void Init() override;

    bool HaveSetupConsent() const override;
    bool ConsentActive() const override;
    /// Stores the answer; once the networks are started, they are told it for the adverts they fetch next.
    void SetConsentActive(bool active) override;

    bool EnableAds() const { return _enableAds; }

    void ShowOrPassInterstitialIfCan(bool& showing) override;
    void PassInterstitialIfCan() override;
    /// Shows an interstitial when the countdown has run out and one is ready, then draws the next count.
    void ShowAdsIfPassedIfCan();

    /// True when a registered provider that the id admits has a positive interstitial weight and
    /// an interstitial ready.
    bool IsInterstitialAvailable(std::string_view providerId = {}) override;
    /// The same for rewarded adverts.
    bool IsRewardedAvailable(std::string_view providerId = {}) override;
    /// Shows an interstitial of a ready provider drawn by weight; nothing when none is ready.
    void ShowInterstitial(std::string_view providerId = {}) override;
    /// Shows a rewarded advert of a ready provider drawn by weight, which then reports to
    /// `onComplete`; with none ready, `onComplete(false)` at once.
    void ShowRewarded(std::function<void(bool)> onComplete, std::string_view providerId = {}) override;

    /// The ended levels still to pass before the next interstitial (drawn first when not stored).
    static int AdsPassLeftCount();
    /// Stores a count drawn uniformly from the settings' range, both ends included.
    static void SetForNextAds();

    /// An item drawn with probability proportional to its weight: a float r in [0, total] from the
    /// shared random source, then the first item whose running sum of weights reaches r (the first
    /// item when none does). Empty lists throw std::out_of_range, lists of different lengths
    /// std::invalid_argument.
    template <class T>
    static T GetRandomWithPriority(const std::vector<T>& items, const std::vector<float>& probabilities);

    /// Adds a provider to the registry (Init adds the two networks' providers; tests add stand-ins).
    /// `settings` must outlive the manager.
    void RegisterProvider(std::unique_ptr<IAdsProvider> provider, const AdsProviderSettings& settings);
    /// The registry of the registered instance, in registration order.
    const std::vector<Registration>& ProviderVsSettings() const;

  protected:
    void Start() override;

  private:
    enum class Kind { Interstitial, Rewarded };

    static void SetAdsPassLeftCount(int count);
    std::vector<Registration>& Registry();
    /// Ready providers that the id admits with a positive weight for `kind`, in registry order.
    std::vector<const Registration*> Candidates(Kind kind, std::string_view providerId);
    /// Hands the stored answer to both networks (nothing when it has not been given).
    void TellNetworksTheConsent() const;

    bool _initialized = false;
    std::vector<Registration> _providerVsSettings;
};

template <class T>
T AdsManager::GetRandomWithPriority(const std::vector<T>& items, const std::vector<float>& probabilities) {
    if (items.size() != probabilities.size())
        throw std::invalid_argument("GetRandomWithPriority: as many weights as items are needed");
    if (items.empty()) throw std::out_of_range("GetRandomWithPriority: no items");
    float total = 0.f;
    for (float p : probabilities)
        total += p;
    const float r = engine::Random::Range(0.f, total);
    float sum = 0.f;
    for (std::size_t i = 0; i < items.size(); ++i) {
        sum += probabilities[i];
        if (sum >= r) return items[i];
    }
    return items.front();
}

}  // namespace quillo::ads
