#pragma once
// The Admob network's entry point.
#include <functional>

#include "simulated/adnetworks/admob_types.h"

namespace adnetworks::admob {

class MobileAds {
  public:
    /// Starts the network; `onComplete` runs on the network's thread when it has started or failed.
    static void Initialize(std::function<void(const InitializationStatus&)> onComplete);
    /// Whether the player agreed to personalised adverts; adverts fetched afterwards follow it.
    static void SetUserConsent(bool agreed);
};

}  // namespace adnetworks::admob
