#pragma once
// Everything that came into one frame of a run from outside the simulation. Each kind of item
// enters at one point of the frame and keeps its order there (the input phase's events, the ad
// networks' pump, the addresses opened). Items that usually stay the same (the delta time, the Screen size,
// whether the progress reaches the disk) are only present in the frames where they change.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/input_event.h"
#include "engine/platform/advert_deliveries.h"

namespace engine::replay {

/// What the input phase received from outside, in order: an input event (SDL's pointer, touch
/// or key, or the release of everything when focus went) or a change of the window's pause.
struct ExternalEvent {
    enum class Kind : std::uint8_t { Input, WindowPause };
    Kind kind = Kind::Input;
    InputEvent input;
    bool paused = false;  ///< WindowPause: whether the window's reason now holds.

    bool operator==(const ExternalEvent& other) const;
};

/// The Screen as the frame found it.
struct ScreenSize {
    int width = 0, height = 0;  ///< Window pixels.
    float pixelScale = 1.f;
    bool operator==(const ScreenSize&) const = default;
};

/// One delivery an ad network's pump raised (see AdvertDelivery).
struct AdDeliveryRecord {
    std::uint8_t network = 0;  ///< The network's index among the advertising layer's.
    std::uint64_t sequence = 0;
    /// Its `network` name is not compared: it is the delivering network's, which the index names.
    std::optional<AdvertReport> report;
    bool operator==(const AdDeliveryRecord& other) const;
};

/// What opening an address gave.
struct UrlAnswer {
    std::string url;
    bool opened = false;
    bool operator==(const UrlAnswer&) const = default;
};

struct FrameRecord {
    std::optional<double> delta;  ///< Seconds; absent: the previous frame's.
    std::optional<ScreenSize> screen;
    std::vector<ExternalEvent> events;
    std::vector<AdDeliveryRecord> deliveries;
    std::optional<bool> progressSaved;
    std::vector<UrlAnswer> urls;

    /// Nothing came in and nothing changed.
    bool empty() const {
        return !delta && !screen && events.empty() && deliveries.empty() && !progressSaved && urls.empty();
    }
    bool operator==(const FrameRecord&) const = default;
};

}  // namespace engine::replay
