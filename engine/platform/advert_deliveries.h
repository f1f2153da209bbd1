#pragma once
// What an advertising SDK layer brings into a run, as the engine sees it: the kinds of advert,
// what a network reports it did, and every delivery the layer's pump raises on the main thread.
// A recording notes the deliveries and a replay names, frame by frame, which ones the layer is to
// raise. The layer itself (its networks, their threads and their own types) is not the engine's:
// it installs this service with its networks' names and announces each delivery here.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/subsystem.h"

namespace engine {

enum class AdvertType { Interstitial, Rewarded };

/// "interstitial" or "rewarded".
constexpr std::string_view ToString(AdvertType type) {
    return type == AdvertType::Interstitial ? "interstitial" : "rewarded";
}

/// One thing a network did, as the main thread learns it (the trace writes these).
struct AdvertReport {
    std::string network;  ///< The network's name (AdvertDeliveries::NetworkName).
    AdvertType type = AdvertType::Interstitial;
    /// "loaded", "load_failed", "shown", "closed", "rewarded" or "show_failed".
    std::string what;
    bool personalised = true;
};

/// One delivery the layer's pump raised: the network by its index, the delivery's place in the
/// order of scheduling (one count for all the layer's networks), and the report it carried, if any.
struct AdvertDelivery {
    std::uint8_t network = 0;
    std::uint64_t sequence = 0;
    std::optional<AdvertReport> report;
};

/// A delivery a plan asks the layer's pump for.
struct PlannedAdvertDelivery {
    std::uint8_t network = 0;
    std::uint64_t sequence = 0;
};

class AdvertDeliveries : public Subsystem {
  public:
    /// What the pump raises this frame, in order, in place of its due points.
    using Plan = std::function<std::vector<PlannedAdvertDelivery>()>;

    /// `networks`: the layer's networks' names by index; an index is one byte, so at most 256.
    explicit AdvertDeliveries(std::vector<std::string> networks);

    std::size_t networkCount() const { return networks_.size(); }
    /// Network `index`'s name, or "network {index}" for an index the layer does not have.
    std::string NetworkName(std::uint8_t index) const;
    /// The index of the network named `name`, if the layer has one.
    std::optional<std::uint8_t> NetworkIndex(std::string_view name) const;

    /// Raised on the main thread for every delivery the pump raised, in order, before the layer
    /// hands its report to its own listeners.
    Event<AdvertDeliveries, const AdvertDelivery&> delivered;
    /// For the layer's pump: tells `delivered`'s listeners of one delivery; a listener that throws
    /// is logged and the others still hear it.
    void Announce(const AdvertDelivery& delivery);

    /// Replaces the pump's due points with `plan`: each frame the pump raises what the plan names,
    /// in that order, and nothing else (a replay names the recorded deliveries); a named delivery
    /// that is not waiting, or of a network the layer does not have, is skipped. Empty: the due
    /// points again.
    void SetPlan(Plan plan) { plan_ = std::move(plan); }
    /// Whether a plan decides what the pump raises.
    bool planned() const { return static_cast<bool>(plan_); }
    /// What the plan names for this frame; nothing without a plan.
    std::vector<PlannedAdvertDelivery> Planned() const;

  private:
    std::vector<std::string> networks_;
    Plan plan_;
};

}  // namespace engine
