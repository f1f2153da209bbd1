#pragma once
// Values the simulated advertising networks hand around.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::sdk {

enum class AdvertType { Interstitial, Rewarded };

/// "interstitial" or "rewarded".
constexpr std::string_view ToString(AdvertType type) {
    return type == AdvertType::Interstitial ? "interstitial" : "rewarded";
}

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

/// One thing a network did, as the main thread learns it (the trace writes these).
struct AdvertReport {
    std::string network;  ///< "admob" or "nexa".
    AdvertType type = AdvertType::Interstitial;
    /// "loaded", "load_failed", "shown", "closed", "rewarded" or "show_failed".
    std::string what;
    bool personalised = true;
};

}  // namespace engine::sdk
