#pragma once
// What the networks' providers share: the settings they are made from (each provider takes its own
// network's settings type only), the `debug` log lines, the retry of a failed load, and the rewarded
// contract. A provider adapts its network's SDK: it tells whether an advert is loaded, puts one on
// screen, replaces an advert object with a new loading one, and hands the network's events, on the
// main thread, to the reactions below.
//
// The rewarded contract, the same for every network: the callback given to ShowRewarded is called
// once, with true when the advert was watched to the end, with false when it failed to show or was
// closed before its end; it is cleared before it is called (it may show the next advert). A failed
// show, like a close, drops the advert: it no longer counts as ready and a new one loads at once.
#include <functional>
#include <memory>
#include <string>

#include "adsmanager/ads_provider_settings.h"
#include "adsmanager/i_ads_provider.h"
#include "adsmanager/main_thread.h"
#include "engine/core/errors.h"

namespace quillo::ads {

class AdsProviderBase : public IAdsProvider {
  public:
    /// What a provider takes from its network's settings.
    struct Identity {
        bool debug = false;
        std::string interstitialId;
        std::string rewardedId;
    };

    ~AdsProviderBase() override;

    /// Tells the network to show the loaded interstitial; InvalidOperationError when none is loaded.
    void ShowInterstitial() final;
    /// Keeps `completed` as the pending callback, then tells the network to show the loaded rewarded
    /// advert; InvalidOperationError when none is loaded (and `completed` is not kept).
    void ShowRewarded(std::function<void(bool)> completed) final;

  protected:
    /// `retrySeconds`: scaled game time before a failed load is tried again.
    AdsProviderBase(Identity identity, float retrySeconds);

    /// `settings` as the network's own settings type; InvalidCastError when it is another's.
    template <class Setting>
    static const Setting& SettingsAs(const AdsProviderSettings& settings) {
        const auto* own = dynamic_cast<const Setting*>(&settings);
        if (!own) throw engine::InvalidCastError();
        return *own;
    }

    // The network's side (main thread).
    /// Tells the network to put the loaded interstitial on screen.
    virtual void PresentInterstitial() = 0;
    /// Tells the network to put the loaded rewarded advert on screen.
    virtual void PresentRewarded() = 0;
    /// Replaces the interstitial object with a new one for `_interstitialId` and starts its load.
    virtual void NewInterstitial() = 0;
    /// Replaces the rewarded object with a new one for `_rewardedId` and starts its load.
    virtual void NewRewarded() = 0;

    // Reactions to the network's events (main thread), after the provider's own log line.
    /// A new interstitial after the retry delay.
    void InterstitialLoadFailed();
    /// A new interstitial at once.
    void InterstitialClosed();
    /// A new rewarded advert after the retry delay.
    void RewardedLoadFailed();
    /// The pending callback with true.
    void RewardedWatched();
    /// A new rewarded advert at once, then the pending callback with false.
    void RewardedFailedToShow();
    /// A new rewarded advert at once, then a callback still pending (closed before the end) with
    /// false.
    void RewardedClosed();

    /// Writes `message` through the logging facade, without context or tags, when `debug` is on.
    void DebugIfCan(const std::string& message) const;
    /// Dies with the provider: main-thread handlers, retries and suspended routines check it.
    LifeToken Life() const { return life_; }

    const bool _debug;
    const std::string _interstitialId;
    const std::string _rewardedId;

  private:
    /// Calls the pending rewarded callback with `watched`, if any, and clears it first.
    void CompleteRewarded(bool watched);

    const float retrySeconds_;
    std::function<void(bool)> _rewardedVideoAdsCallback;
    std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};

}  // namespace quillo::ads
