#pragma once
// What every network's settings hold: how often the network is chosen for each advert type (a
// weight; 0 keeps it out of that type) and whether its provider writes its events to the log.
#include <string>

namespace engine {
class AssetReader;
}

namespace quillo::ads {

class AdsProviderSettings {
  public:
    virtual ~AdsProviderSettings() = default;
    /// The network's id ("ADMOB", "NEXA"), what a provider id names.
    virtual std::string Id() const = 0;

    float interstitialPriority = 0.f;
    float rewardedPriority = 0.f;
    bool debug = false;

  protected:
    /// Reads the three fields (optional, non-negative weights).
    void ReadCommon(const engine::AssetReader& reader);
};

}  // namespace quillo::ads
