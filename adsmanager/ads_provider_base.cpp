/*
 * Runs the show, reload and callback cycle common to the networks' providers, leaving the SDK
 * calls to the derived class. A show checks availability and presents the advert; the network's
 * later events reach the reactions, which ask for a replacement and settle the rewarded callback
 * through CompleteRewarded.
 */
#include "adsmanager/ads_provider_base.h"

#include <utility>

#include "adsmanager/retry_later.h"
#include "udebug/u_debug.h"

namespace quillo::ads {

AdsProviderBase::AdsProviderBase(Identity identity, float retrySeconds)
    : _debug(identity.debug),
      _interstitialId(std::move(identity.interstitialId)),
      _rewardedId(std::move(identity.rewardedId)),
      retrySeconds_(retrySeconds) {}

AdsProviderBase::~AdsProviderBase() = default;

void AdsProviderBase::ShowInterstitial() {
    if (!IsInterstitialAvailable()) throw engine::InvalidOperationError();
    PresentInterstitial();
}

void AdsProviderBase::ShowRewarded(std::function<void(bool)> completed) {
    if (!IsRewardedAvailable()) throw engine::InvalidOperationError();
    // Stored before presenting, so that an event raised during the show already finds its
    // callback.
    _rewardedVideoAdsCallback = std::move(completed);
    PresentRewarded();
}

void AdsProviderBase::InterstitialLoadFailed() {
    RetryLater(retrySeconds_, life_, [this] { NewInterstitial(); });
}

void AdsProviderBase::InterstitialClosed() {
    NewInterstitial();
}

void AdsProviderBase::RewardedLoadFailed() {
    RetryLater(retrySeconds_, life_, [this] { NewRewarded(); });
}

void AdsProviderBase::RewardedWatched() {
    // No replacement is requested here; that is left to RewardedClosed.
    CompleteRewarded(true);
}

// The new advert is asked for before the callback runs: a callback that fails cannot leave the
// provider without a rewarded advert for the rest of the run.
void AdsProviderBase::RewardedFailedToShow() {
    NewRewarded();
    CompleteRewarded(false);
}

void AdsProviderBase::RewardedClosed() {
    NewRewarded();
    CompleteRewarded(false);
}

void AdsProviderBase::CompleteRewarded(bool watched) {
    std::function<void(bool)> callback = std::move(_rewardedVideoAdsCallback);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly; otherwise
    // the later close might call it again.
    _rewardedVideoAdsCallback = nullptr;
    if (callback) callback(watched);
}

void AdsProviderBase::DebugIfCan(const std::string& message) const {
    if (_debug) qudebug::UDebug::Debug(message);
}

}  // namespace quillo::ads
