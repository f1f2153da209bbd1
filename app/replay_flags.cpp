/*
 * Turns the options that shape a run into pairs of name and text, and such pairs back into
 * options. ReplayFlags and ApplyReplayFlags must agree on every name and spelling: a flag added to
 * the first needs a branch in the second, or the new replays are refused. Reading stops with an
 * exception at the first bad entry, and the options set before it stay changed.
 */
#include "app/replay_flags.h"

#include <charconv>

#include "engine/core/log.h"
#include "engine/replay/replay_error.h"
#include "engine/replay/replay_header.h"

namespace {

const char* Bool(bool value) {
    return value ? "1" : "0";
}

bool ReadBool(const std::string& name, const std::string& value) {
    if (value == "1") return true;
    if (value == "0") return false;
    throw engine::replay::ReplayError("the replay's flag '" + name + "' holds '" +
                                      engine::Log::Printable(value) + "', not 0 or 1");
}

// The whole text must be a number: from_chars stops at the first foreign character, so the end
// check refuses "12x", a value too large for int comes back as an error, and "-3" fails the sign
// check.
int ReadInt(const std::string& name, const std::string& value) {
    int out = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), out);
    if (value.empty() || error != std::errc() || end != value.data() + value.size() || out < 0)
        throw engine::replay::ReplayError("the replay's flag '" + name + "' holds '" +
                                          engine::Log::Printable(value) + "', not a count");
    return out;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ReplayFlags(const AppOptions& o) {
    // An unset consent is written as an empty value, which keeps it apart from "no" and reads back
    // as unset.
    std::vector<std::pair<std::string, std::string>> flags = {
        {"headless", Bool(o.headless)},
        {"autoplay", Bool(o.autoplay)},
        {"levels", std::to_string(o.levels)},
        {"scene", o.scene},
        {"platform", o.platform},
        {"consent", o.consent ? (*o.consent ? "yes" : "no") : ""},
    };
    // One entry per item under the same name; the reader appends them in turn, so their order is
    // kept.
    for (const std::string& item : o.ads)
        flags.emplace_back("ads", item);
    // Already in the stored values; kept for whoever reads the header.
    if (o.level) flags.emplace_back("level", std::to_string(*o.level));
    return flags;
}

void ApplyReplayFlags(const engine::replay::ReplayHeader& header, AppOptions& o) {
    // The loop only appends to this list, so items already in the options would mix with the
    // recorded ones. The other options keep their value when the header has no flag for them.
    o.ads.clear();
    for (const auto& [name, value] : header.flags) {
        if (name == "headless") {
            // Stored apart from `headless`, so the replay's own setting stands.
            o.recordedHeadless = ReadBool(name, value);
        } else if (name == "autoplay") {
            o.autoplay = ReadBool(name, value);
        } else if (name == "levels") {
            o.levels = ReadInt(name, value);
        } else if (name == "scene") {
            o.scene = value;
        } else if (name == "platform") {
            o.platform = value;
        } else if (name == "consent") {
            if (value.empty()) {
                o.consent.reset();
            } else if (value == "yes" || value == "no") {
                o.consent = value == "yes";
            } else {
                throw engine::replay::ReplayError("the replay's flag 'consent' holds '" +
                                                  engine::Log::Printable(value) + "'");
            }
        } else if (name == "ads") {
            o.ads.push_back(value);
        } else if (name == "level") {
            ReadInt(name, value);  // informative: the stored current level is what counts
        } else {
            throw engine::replay::ReplayError("the replay was recorded with the flag '" +
                                              engine::Log::Printable(name) +
                                              "', which this build does not know");
        }
    }
}
