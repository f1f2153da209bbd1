/*
 * Forwards start-up and consent to the running engine's Admob network and turns its optional
 * failure into a status.
 */
#include "simulated/adnetworks/admob_mobile_ads.h"

#include <utility>

#include "simulated/adnetworks/ad_network.h"
#include "simulated/adnetworks/ad_networks.h"

namespace adnetworks::admob {

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    AdNetworks::Current().admob().Initialize(
        [onComplete = std::move(onComplete)](const std::optional<AdFailure>& failure) {
            InitializationStatus status;
            // The status starts out as succeeded, so only a failure has to change it; the
            // failure's code is not passed on.
            if (failure) {
                status.succeeded = false;
                status.message = failure->message;
            }
            if (onComplete) onComplete(status);
        });
}

void MobileAds::SetUserConsent(bool agreed) {
    AdNetworks::Current().admob().SetPersonalised(agreed);
}

}  // namespace adnetworks::admob
