#pragma once
// The two simulated advertising networks of a run (Admob and Nexa) as one engine service: it
// owns the networks, pumps their due deliveries at the start of every frame, keeps the one
// advert that may cover the game, and tells the main thread what the networks did.
//
// Install it with InstallAdNetworks after the core services (it reads the settings assets
// "AdNetworks/Admob" and "AdNetworks/Nexa" and seeds each network from the engine's seed).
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
#include "engine/sdk/ad_network_settings.h"
#include "engine/sdk/ad_types.h"
#include "engine/sdk/advert_overlay.h"

namespace engine {
class Engine;
}

namespace engine::sdk {

class AdNetwork;

/// One delivery the pump raised, as the main thread learnt it: the network ("admob" or "nexa"),
/// the delivery's place in the order of scheduling, and the report it carried, if any.
struct PumpedDelivery {
    std::string_view network;
    std::uint64_t sequence = 0;
    const AdvertReport* report = nullptr;
};

/// A delivery a plan asks the pump for: the network's id and the delivery's place in the order
/// of scheduling.
struct PlannedDelivery {
    std::string network;
    std::uint64_t sequence = 0;
};

class AdNetworks : public Subsystem {
  public:
    static constexpr const char* kAdmob = "admob";
    static constexpr const char* kNexa = "nexa";

    /// Starts both networks' threads; `seed` seeds their random sources.
    AdNetworks(const AdNetworkBehaviour& admob, const AdNetworkBehaviour& nexa, std::uint64_t seed);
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
    Event<AdNetworks, const AdvertReport&> advertReported;

    /// Whether an advert covers the game now.
    bool IsShowing() const { return overlay_ && !overlay_->closed(); }
    /// The advert on screen (also in the frame it was closed in), or nullptr.
    AdvertOverlay* overlay() const { return overlay_.get(); }
    /// Whether adverts close themselves once they have run their course (headless runs: yes).
    bool autoClose() const { return autoClose_; }
    void SetAutoClose(bool autoClose) { autoClose_ = autoClose; }

    /// Delivers every delivery due by this frame's clock that was scheduled before the pump began.
    void BeginFrame() override;

    /// Raised on the main thread for every delivery the pump raised, in order, before its report
    /// reaches `advertReported` (a recording notes them).
    Event<AdNetworks, const PumpedDelivery&> deliveryPumped;
    /// Replaces the pump's due points with a plan: each frame the pump delivers what `plan` names,
    /// in that order, and nothing else (a replay names the recorded deliveries); a named delivery
    /// that is not waiting is skipped. Empty: the due points again.
    void SetDeliveryPlan(std::function<std::vector<PlannedDelivery>()> plan) { plan_ = std::move(plan); }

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

    std::atomic<std::uint64_t> nextSequence_{1};
    std::function<std::vector<PlannedDelivery>()> plan_;
    std::unique_ptr<AdNetwork> admob_;
    std::unique_ptr<AdNetwork> nexa_;
    Ref<AdvertOverlay> overlay_;
    bool autoClose_ = true;
};

/// Adds the AdNetworks service: the networks' settings assets with `overrides` (the `--ads`
/// items, see ad_override.h) applied on top; a malformed item throws InvalidOperationError. Adverts
/// close themselves in headless engines.
AdNetworks& InstallAdNetworks(Engine& engine, const std::vector<std::string>& overrides = {});

}  // namespace engine::sdk
