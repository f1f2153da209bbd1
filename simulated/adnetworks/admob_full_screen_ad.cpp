/*
 * Adapts the shared advert life cycle to Admob's event style: LoadAd and Show pass straight to the
 * base class's requests, and the results come back later through the Raise hooks, which turn a
 * failure into an AdError.
 */
#include "simulated/adnetworks/admob_full_screen_ad.h"

#include <utility>

#include "simulated/adnetworks/ad_networks.h"

namespace adnetworks::admob {

FullScreenAd::FullScreenAd(AdvertType type, std::string adUnitId)
    : Advert(AdNetworks::kAdmob, type, std::move(adUnitId)) {}

void FullScreenAd::LoadAd(const AdRequest& /*request*/) {
    RequestLoad();
}

void FullScreenAd::Show() {
    RequestShow();
}

void FullScreenAd::RaiseLoaded() {
    OnAdLoaded.Raise();
}

void FullScreenAd::RaiseLoadFailed(const AdFailure& failure) {
    OnAdFailedToLoad.Raise(AdError{failure.code, failure.message});
}

void FullScreenAd::RaiseShowFailed(const AdFailure& failure) {
    OnAdFailedToShow.Raise(AdError{failure.code, failure.message});
}

void FullScreenAd::RaiseClosed() {
    OnAdClosed.Raise();
}

}  // namespace adnetworks::admob
