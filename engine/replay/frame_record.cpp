/*
 * Compares recorded events and deliveries, and maps ad network names to the index kept in the file
 * and back.
 */
#include "engine/replay/frame_record.h"

#include "engine/sdk/ad_networks.h"

namespace engine::replay {

// Just the fields of the kind in use count: two window pauses with the same paused are equal
// whatever their input holds.
bool ExternalEvent::operator==(const ExternalEvent& other) const {
    if (kind != other.kind) return false;
    if (kind == Kind::WindowPause) return paused == other.paused;
    return input.type == other.input.type && input.x == other.input.x && input.y == other.input.y &&
           input.key == other.input.key;
}

bool AdDeliveryRecord::operator==(const AdDeliveryRecord& other) const {
    if (network != other.network || sequence != other.sequence ||
        report.has_value() != other.report.has_value())
        return false;
    if (!report) return true;
    return report->network == other.report->network && report->type == other.report->type &&
           report->what == other.report->what && report->personalised == other.report->personalised;
}

std::optional<std::uint8_t> NetworkIndex(std::string_view network) {
    if (network == sdk::AdNetworks::kAdmob) return 0;
    if (network == sdk::AdNetworks::kNexa) return 1;
    return std::nullopt;
}

// Any index but 0 gives kNexa, so a caller must refuse an index above 1 first, as DecodeFrame
// does.
const char* NetworkName(std::uint8_t index) {
    return index == 0 ? sdk::AdNetworks::kAdmob : sdk::AdNetworks::kNexa;
}

}  // namespace engine::replay
