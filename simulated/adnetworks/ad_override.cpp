/*
 * Reads command-line items of the form KEY=VALUE or NETWORK.KEY=VALUE and writes them into a
 * network's behaviour. ParseAdOverride checks one item's network, key and value range, and
 * ParseAdOverrides does so for a list, throwing at the first bad one. ApplyAdOverride relies on
 * those checks and does not repeat them; it only keeps the latency range in order.
 */
#include "simulated/adnetworks/ad_override.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "engine/core/errors.h"
#include "simulated/adnetworks/ad_network_settings.h"

namespace adnetworks {

namespace {

// Selects the range check: a Rate must lie in 0 to 1, while Seconds has no upper limit besides
// being finite.
enum class Kind { Rate, Seconds };

struct KeyInfo {
    std::string_view name;
    Kind kind;
};

// Each name needs a matching branch in ApplyAdOverride; a key listed only here would parse and
// then change nothing.
constexpr std::array<KeyInfo, 7> kKeys{{{"fill", Kind::Rate},
                                        {"show_fail", Kind::Rate},
                                        {"init_fail", Kind::Rate},
                                        {"latency", Kind::Seconds},
                                        {"latency_min", Kind::Seconds},
                                        {"latency_max", Kind::Seconds},
                                        {"init_latency", Kind::Seconds}}};

constexpr std::array<std::string_view, 2> kNetworks{"admob", "nexa"};

bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

}  // namespace

std::optional<AdOverride> ParseAdOverride(std::string_view text, std::string* error) {
    // Splits at the first '=', so "fill=0=1" has the value "0=1", which is refused below because
    // parsing stops before its end.
    const auto eq = text.find('=');
    if (eq == std::string_view::npos) {
        Fail(error, "expected KEY=VALUE, for example fill=0 or nexa.init_fail=1");
        return std::nullopt;
    }
    std::string_view key = text.substr(0, eq);
    const std::string_view valueText = text.substr(eq + 1);
    AdOverride item;
    // "nexa.init_fail=1" gives network "nexa" and key "init_fail". Without a dot item.network
    // stays empty, which ApplyAdOverride takes as both networks.
    if (const auto dot = key.find('.'); dot != std::string_view::npos) {
        const std::string_view network = key.substr(0, dot);
        if (std::find(kNetworks.begin(), kNetworks.end(), network) == kNetworks.end()) {
            Fail(error, std::string("unknown network '").append(network).append("' (admob or nexa)"));
            return std::nullopt;
        }
        item.network = std::string(network);
        key = key.substr(dot + 1);
    }
    const auto info =
        std::find_if(kKeys.begin(), kKeys.end(), [&](const KeyInfo& k) { return k.name == key; });
    if (info == kKeys.end()) {
        Fail(error,
             std::string("unknown key '")
                 .append(key)
                 .append("' (fill, show_fail, init_fail, latency, latency_min, latency_max, init_latency)"));
        return std::nullopt;
    }
    item.key = std::string(key);
    float value = 0.f;
    const char* first = valueText.data();
    const char* last = first + valueText.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    // Only a complete number that does not fit a float gets this message, such as "1e99"; "1e99x"
    // falls through to the next check.
    if (ec == std::errc::result_out_of_range && end == last) {
        Fail(error, std::string("'").append(valueText).append("' is out of range for ").append(key));
        return std::nullopt;
    }
    // `end != last` catches trailing text as in "0.5s", and the finite check is needed because
    // from_chars accepts "inf" and "nan".
    if (valueText.empty() || ec != std::errc() || end != last || !std::isfinite(value)) {
        // Appended rather than "'" + text: g++ 12 sees a false overlap (-Wrestrict) in the latter at -O3.
        Fail(error, std::string("'").append(valueText).append("' is not a number"));
        return std::nullopt;
    }
    if (info->kind == Kind::Rate && !(value >= 0.f && value <= 1.f)) {
        Fail(error, std::string(key) + " is a rate from 0 to 1");
        return std::nullopt;
    }
    if (info->kind == Kind::Seconds && value < 0.f) {
        Fail(error, std::string(key) + " is a time of 0 seconds or more");
        return std::nullopt;
    }
    item.value = value;
    return item;
}

std::vector<AdOverride> ParseAdOverrides(const std::vector<std::string>& items) {
    std::vector<AdOverride> out;
    for (const auto& text : items) {
        std::string error;
        auto item = ParseAdOverride(text, &error);
        // One bad item discards the whole list, including the items already parsed.
        if (!item) throw engine::InvalidOperationError("--ads " + text + ": " + error);
        out.push_back(std::move(*item));
    }
    return out;
}

void ApplyAdOverride(const AdOverride& item, std::string_view network, AdNetworkBehaviour& b) {
    if (!item.network.empty() && item.network != network) return;
    const float v = item.value;
    if (item.key == "fill") {
        b.fillRate = v;
    } else if (item.key == "show_fail") {
        b.showFailRate = v;
    } else if (item.key == "init_fail") {
        b.initFailRate = v;
    } else if (item.key == "latency") {
        // Both ends become equal, so every load takes exactly this long.
        b.minLoadLatency = b.maxLoadLatency = v;
    } else if (item.key == "latency_min") {
        // The other end is pulled along to keep minimum <= maximum: on a range of 0.5 to 1.5,
        // latency_min=2 gives 2 to 2. Order therefore matters, as a following latency_max=1 makes
        // it 1 to 1, while the reverse order ends at 2 to 2.
        b.minLoadLatency = v;
        b.maxLoadLatency = std::max(b.maxLoadLatency, v);
    } else if (item.key == "latency_max") {
        b.maxLoadLatency = v;
        // Lowers the minimum when needed: latency_max=0.2 on 0.5 to 1.5 gives 0.2 to 0.2.
        b.minLoadLatency = std::min(b.minLoadLatency, v);
    } else if (item.key == "init_latency") {
        b.initLatency = v;
    }
}

}  // namespace adnetworks
