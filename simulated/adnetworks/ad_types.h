#pragma once
// Values the simulated advertising networks hand around. What the engine learns of them (the
// advert types and the reports) is the engine's own (engine/platform/advert_deliveries.h).
#include <cstdint>
#include <string>

#include "engine/platform/advert_deliveries.h"

namespace adnetworks {

using engine::AdvertReport;
using engine::AdvertType;
using engine::ToString;

/// A network's reason for a failed initialisation, load or show.
struct AdFailure {
    int code = 0;
    std::string message;
};

/// The test advert a load fetched: what the overlay shows.
struct Creative {
    std::string network;  ///< The network's display name ("Admob").
    AdvertType type = AdvertType::Interstitial;
    std::string adUnitId;
    bool personalised = true;  ///< False when the player refused consent.
    std::uint64_t serial = 0;  ///< Counts the adverts the network served in this run, from 1.
};

}  // namespace adnetworks
