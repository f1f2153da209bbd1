/*
 * Fills an AdNetworkBehaviour from a settings asset, checking each value as it is read. The
 * struct's own defaults are passed as fallbacks, so an omitted field keeps its default, and a bad
 * value is reported through the reader under its field name.
 */
#include "simulated/adnetworks/ad_network_settings.h"

#include <cmath>
#include <string>

#include "engine/assets/asset_reader.h"

namespace adnetworks {

using engine::AssetReader;

namespace {

float Rate(const AssetReader& reader, const char* field, float def) {
    const float value = reader.Get<float>(field, def);
    // Negated so that NaN, for which both comparisons are false, is rejected too.
    if (!(value >= 0.f && value <= 1.f)) reader.Fail(field, "expected a rate from 0 to 1");
    return value;
}

float Seconds(const AssetReader& reader, const char* field, float def) {
    const float value = reader.Get<float>(field, def);
    if (!(value >= 0.f) || !std::isfinite(value)) reader.Fail(field, "expected a time of 0 seconds or more");
    return value;
}

}  // namespace

std::unique_ptr<AdNetworkSettings> AdNetworkSettings::FromAsset(const AssetReader& reader) {
    auto settings = std::make_unique<AdNetworkSettings>();
    AdNetworkBehaviour& b = settings->behaviour;
    b.fillRate = Rate(reader, "fillRate", b.fillRate);
    const engine::Vec2 latency =
        reader.GetVec2("loadLatency", engine::Vec2(b.minLoadLatency, b.maxLoadLatency));
    // Checking only the maximum for infinity is enough, since a minimum no larger than a finite
    // maximum is finite as well. [0.4, 1.6] passes, [2, 1] does not, and equal ends give a fixed
    // latency.
    if (!(latency.x >= 0.f) || !std::isfinite(latency.y) || !(latency.x <= latency.y))
        reader.Fail("loadLatency", "expected [minimum, maximum] seconds with 0 <= minimum <= maximum");
    b.minLoadLatency = latency.x;
    b.maxLoadLatency = latency.y;
    b.initLatency = Seconds(reader, "initLatency", b.initLatency);
    b.initFailRate = Rate(reader, "initFailRate", b.initFailRate);
    b.showFailRate = Rate(reader, "showFailRate", b.showFailRate);
    b.workMilliseconds = reader.Get<int>("workMilliseconds", b.workMilliseconds);
    if (b.workMilliseconds < 0 || b.workMilliseconds > 1000)
        reader.Fail("workMilliseconds", "expected 0 to 1000 milliseconds");
    return settings;
}

}  // namespace adnetworks
