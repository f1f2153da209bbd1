/*
 * Keeps the layer's network names in index order, so that an index and a name can each be looked
 * up from the other, and passes deliveries on to the listeners and plan requests on to the
 * installed callback.
 */
#include "engine/platform/advert_deliveries.h"

#include <utility>

#include "engine/core/errors.h"
#include "engine/core/log.h"

namespace engine {

AdvertDeliveries::AdvertDeliveries(std::vector<std::string> networks) : networks_(std::move(networks)) {
    if (networks_.size() > 256)
        throw InvalidOperationError("A delivery names its network in one byte: at most 256 networks.");
}

std::string AdvertDeliveries::NetworkName(std::uint8_t index) const {
    if (index < networks_.size()) return networks_[index];
    return "network " + std::to_string(index);
}

std::optional<std::uint8_t> AdvertDeliveries::NetworkIndex(std::string_view name) const {
    for (std::size_t i = 0; i < networks_.size(); ++i) {
        // The cast loses nothing: the constructor caps the list at 256 names, so i is at most 255.
        // Of duplicate names the lowest index wins.
        if (networks_[i] == name) return static_cast<std::uint8_t>(i);
    }
    return std::nullopt;
}

void AdvertDeliveries::Announce(const AdvertDelivery& delivery) {
    delivered.RaiseCatching(
        [](const char* what) { Log::Error(std::string("A delivery listener failed: ") + what); }, delivery);
}

std::vector<PlannedAdvertDelivery> AdvertDeliveries::Planned() const {
    return plan_ ? plan_() : std::vector<PlannedAdvertDelivery>{};
}

}  // namespace engine
