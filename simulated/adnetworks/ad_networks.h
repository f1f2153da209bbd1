#pragma once
// The two simulated advertising networks of a run (Admob and Nexa) as one engine service: it
// owns the networks, pumps their due deliveries at the start of every frame, keeps the one
// advert that may cover the game, and tells the main thread what the networks did. Each delivery
// the pump raises is announced to the engine's AdvertDeliveries, where the networks are named by
// index (0 "admob", 1 "nexa"), and a plan set there replaces the due points.
//
// Install it with InstallAdNetworks after the core services (it adds the AdvertDeliveries, reads
// the settings assets "AdNetworks/Admob" and "AdNetworks/Nexa" and seeds each network from the
// engine's seed).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/subsystem.h"
#include "engine/platform/advert_deliveries.h"
#include "simulated/adnetworks/ad_network_settings.h"
#include "simulated/adnetworks/ad_types.h"
#include "simulated/adnetworks/advert_overlay.h"

namespace engine {
class Engine;
}

namespace adnetworks {

class AdNetwork;

class AdNetworks : public engine::Subsystem {
  public:
    static constexpr const char* kAdmob = "admob";
    static constexpr const char* kNexa = "nexa";
    /// The networks' indices in the deliveries (a recorded replay's too: never renumber).
    static constexpr std::uint8_t kAdmobIndex = 0;
    static constexpr std::uint8_t kNexaIndex = 1;

    /// The names AdvertDeliveries is made with: "admob", "nexa", by index.
    static std::vector<std::string> NetworkNames();

    /// Starts both networks' workers; `seed` seeds their random sources. `deliveries` (made with
    /// NetworkNames) hears of every delivery and must outlive the networks.
    AdNetworks(engine::AdvertDeliveries& deliveries, const AdNetworkBehaviour& admob,
               const AdNetworkBehaviour& nexa, std::uint64_t seed);
    ~AdNetworks() override;

    /// The running engine's networks; throws InvalidOperationError when they are not installed.
    static AdNetworks& Current();

    AdNetwork& admob() { return *admob_; }
    AdNetwork& nexa() { return *nexa_; }
    /// The network named "admob" or "nexa"; throws std::out_of_range for another name.
    AdNetwork& network(std::string_view id);

    /// Raised on the main thread for everything a network did, in delivery order: each delivered
    /// load, reward, close and show failure once it has been raised on the network's thread, and
    /// each advert put on screen.
    engine::Event<AdNetworks, const AdvertReport&> advertReported;

    /// Whether an advert covers the game now.
    bool IsShowing() const { return overlay_ && !overlay_->closed(); }
    /// The advert on screen (also in the frame it was closed in), or nullptr.
    AdvertOverlay* overlay() const { return overlay_.get(); }
    /// Whether adverts close themselves once they have run their course (headless runs: yes).
    bool autoClose() const { return autoClose_; }
    void SetAutoClose(bool autoClose) { autoClose_ = autoClose; }

    /// Delivers every delivery due by this frame's clock that was scheduled before the pump began,
    /// or, while AdvertDeliveries has a plan, what the plan names.
    void BeginFrame() override;
    /// Where the pump announces its deliveries.
    engine::AdvertDeliveries& deliveries() const { return deliveries_; }

    // For the networks and their adverts.

    /// The next delivery's place in the order of scheduling, shared by both networks.
    std::uint64_t NextSequence() { return nextSequence_++; }
    /// Puts an advert on screen.
    AdvertOverlay& OpenOverlay(const Creative& creative, OverlayCallbacks callbacks);
    /// Tells the main thread's listeners.
    void Report(const AdvertReport& report);

  private:
    /// Tells the main thread what one raised delivery brought.
    void Pumped(const AdNetwork& network, std::uint64_t sequence, const std::optional<AdvertReport>& report,
                const std::string& error);
    std::uint8_t IndexOf(const AdNetwork& network) const;

    engine::AdvertDeliveries& deliveries_;
    std::atomic<std::uint64_t> nextSequence_{1};
    std::unique_ptr<AdNetwork> admob_;
    std::unique_ptr<AdNetwork> nexa_;
    engine::Ref<AdvertOverlay> overlay_;
    bool autoClose_ = true;
};

/// Adds the AdvertDeliveries service, then the AdNetworks service: the networks' settings assets
/// with `overrides` (the `--ads` items, see ad_override.h) applied on top; a malformed item throws
/// InvalidOperationError. Adverts close themselves in headless engines.
AdNetworks& InstallAdNetworks(engine::Engine& engine, const std::vector<std::string>& overrides = {});

}  // namespace adnetworks
