/*
 * Compares events and deliveries by the fields that apply to them; FrameRecord's defaulted
 * comparison relies on this for its lists.
 */
#include "engine/replay/frame_record.h"

namespace engine::replay {

bool ExternalEvent::operator==(const ExternalEvent& other) const {
    if (kind != other.kind) return false;
    // Whatever `input` holds is ignored for a pause, as `paused` is for an input.
    if (kind == Kind::WindowPause) return paused == other.paused;
    return input.type == other.input.type && input.x == other.input.x && input.y == other.input.y &&
           input.key == other.input.key;
}

bool AdDeliveryRecord::operator==(const AdDeliveryRecord& other) const {
    if (network != other.network || sequence != other.sequence ||
        report.has_value() != other.report.has_value())
        return false;
    // Neither has a report here; below, both do.
    if (!report) return true;
    return report->type == other.report->type && report->what == other.report->what &&
           report->personalised == other.report->personalised;
}

}  // namespace engine::replay
