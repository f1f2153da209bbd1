#pragma once
// Per-run changes to the simulated networks' behaviour, from the command line's `--ads` flag:
//   fill=0             no network fills a load
//   nexa.init_fail=1   the Nexa network always fails to initialise
//   admob.latency=0.2  Admob answers every load after 0.2 s
// Keys: fill, show_fail, init_fail (rates 0 to 1), latency (both ends of the load latency),
// latency_min, latency_max, init_latency (seconds). A key without a network prefix applies to
// both networks; later items win.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace adnetworks {

struct AdNetworkBehaviour;

struct AdOverride {
    std::string network;  ///< "admob", "nexa", or empty for both.
    std::string key;
    float value = 0.f;
};

/// Parses one item; nullopt with `error` set (when given) to the reason when it is malformed.
std::optional<AdOverride> ParseAdOverride(std::string_view text, std::string* error = nullptr);
/// Parses every item; throws InvalidOperationError naming the first malformed one.
std::vector<AdOverride> ParseAdOverrides(const std::vector<std::string>& items);
/// Applies `item` to the behaviour of `network` ("admob" or "nexa") when it concerns it. A latency
/// end set beyond the other one moves the other one with it.
void ApplyAdOverride(const AdOverride& item, std::string_view network, AdNetworkBehaviour& behaviour);

}  // namespace adnetworks
