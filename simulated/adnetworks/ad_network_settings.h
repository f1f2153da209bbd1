#pragma once
// How a simulated advertising network behaves: the "AdNetworks/Admob" and "AdNetworks/Nexa"
// settings assets, which a run may override from the command line (ad_override.h).
//   {"type": "AdNetworkSettings", "fillRate": 0.9, "loadLatency": [0.4, 1.6], "initLatency": 0.3,
//    "initFailRate": 0, "showFailRate": 0, "workMilliseconds": 2}
// Every field is optional (the defaults below); times are seconds of the game clock.
#include <memory>

#include "engine/assets/settings_asset.h"

namespace engine {
class AssetReader;
}

namespace adnetworks {

struct AdNetworkBehaviour {
    float fillRate = 1.f;         ///< Share of loads that get an advert, 0 to 1.
    float minLoadLatency = 0.5f;  ///< Shortest time from a load request to its result, seconds.
    float maxLoadLatency = 1.5f;  ///< Longest such time, seconds.
    float initLatency = 0.3f;     ///< Time from the initialise call to its completion, seconds.
    float initFailRate = 0.f;     ///< Chance that initialising fails, 0 to 1.
    float showFailRate = 0.f;     ///< Chance that showing a loaded advert fails, 0 to 1.
    /// Wall-clock work of the network's thread per request, milliseconds (a network round trip;
    /// the game clock does not wait for it unless a result is due before it is ready). Only an
    /// engine on the wall clock spends it: on a virtual clock (headless, or a window with
    /// `virtualClock`) game time runs far ahead of the wall, so a wall-clock wait models nothing
    /// there and the work step runs at once, on the network's thread and in the same order.
    int workMilliseconds = 2;
    /// Spends `workMilliseconds` on a virtual clock too, for tests of a network thread slower than
    /// the game. Not an asset field.
    bool workOnVirtualClock = false;
};

class AdNetworkSettings : public engine::SettingsAsset {
  public:
    using engine::SettingsAsset::SettingsAsset;

    /// Reads the fields above; a rate outside 0..1, a negative time or a latency range whose
    /// minimum exceeds its maximum is an AssetError naming the field.
    static std::unique_ptr<AdNetworkSettings> FromAsset(const engine::AssetReader& reader);

    AdNetworkBehaviour behaviour;
};

}  // namespace adnetworks
