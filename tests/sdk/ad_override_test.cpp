// The `--ads` items and the networks' settings asset: what is accepted, what each changes, and
// the message a malformed one gets.
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "engine/assets/asset_reader.h"
#include "engine/core/errors.h"
#include "simulated/adnetworks/ad_network_settings.h"
#include "simulated/adnetworks/ad_override.h"

namespace {

using adnetworks::AdNetworkBehaviour;
using adnetworks::ApplyAdOverride;
using adnetworks::ParseAdOverride;

TEST(AdOverrideTest, WellFormedItemsChangeOnlyTheNetworksTheyName) {
    struct Case {
        const char* item;
        float admobFill, nexaFill, admobInitFail, nexaInitFail, nexaShowFail;
        float nexaMinLatency, nexaMaxLatency;
    };
    // Untouched fill rates and latencies are expected to equal a default object's, so the table
    // holds if those defaults change. The failure rates are written as 0, so their defaults must
    // stay 0.
    const AdNetworkBehaviour d;
    // An item without a network prefix reaches both networks, and one with a prefix leaves the
    // other at its defaults: "nexa.fill=0.25" expects 0.25 for one and the default for the other.
    // The latency columns are checked for nexa alone.
    const Case cases[] = {
        {"fill=0", 0.f, 0.f, 0.f, 0.f, 0.f, d.minLoadLatency, d.maxLoadLatency},
        {"nexa.fill=0.25", d.fillRate, 0.25f, 0.f, 0.f, 0.f, d.minLoadLatency, d.maxLoadLatency},
        {"nexa.init_fail=1", d.fillRate, d.fillRate, 0.f, 1.f, 0.f, d.minLoadLatency, d.maxLoadLatency},
        {"admob.init_fail=1", d.fillRate, d.fillRate, 1.f, 0.f, 0.f, d.minLoadLatency, d.maxLoadLatency},
        {"show_fail=0.5", d.fillRate, d.fillRate, 0.f, 0.f, 0.5f, d.minLoadLatency, d.maxLoadLatency},
        {"nexa.latency=0.2", d.fillRate, d.fillRate, 0.f, 0.f, 0.f, 0.2f, 0.2f},
        {"latency_min=3", d.fillRate, d.fillRate, 0.f, 0.f, 0.f, 3.f, 3.f},      // the maximum follows
        {"latency_max=0.1", d.fillRate, d.fillRate, 0.f, 0.f, 0.f, 0.1f, 0.1f},  // the minimum follows
    };
    for (const auto& c : cases) {
        std::string error;
        const auto item = ParseAdOverride(c.item, &error);
        // Has to stop the test on failure, since the item is dereferenced below.
        ASSERT_TRUE(item) << c.item << ": " << error;
        // Fresh objects for each case, so no item builds on the one before. The same item is
        // applied under both names, and the name alone decides whether it takes effect.
        AdNetworkBehaviour admob, nexa;
        ApplyAdOverride(*item, "admob", admob);
        ApplyAdOverride(*item, "nexa", nexa);
        EXPECT_FLOAT_EQ(admob.fillRate, c.admobFill) << c.item;
        EXPECT_FLOAT_EQ(nexa.fillRate, c.nexaFill) << c.item;
        EXPECT_FLOAT_EQ(admob.initFailRate, c.admobInitFail) << c.item;
        EXPECT_FLOAT_EQ(nexa.initFailRate, c.nexaInitFail) << c.item;
        EXPECT_FLOAT_EQ(nexa.showFailRate, c.nexaShowFail) << c.item;
        EXPECT_FLOAT_EQ(nexa.minLoadLatency, c.nexaMinLatency) << c.item;
        EXPECT_FLOAT_EQ(nexa.maxLoadLatency, c.nexaMaxLatency) << c.item;
    }
}

TEST(AdOverrideTest, MalformedItemsAreRefusedWithTheirReason) {
    struct Case {
        const char* item;
        const char* reason;
    };
    // A value must be a number to its last character, so "0.5x" is refused although it begins with
    // one. "nan" is refused as not a number rather than as out of range.
    const Case cases[] = {
        {"fill", "expected KEY=VALUE"},        {"fill=", "is not a number"},
        {"fill=lots", "is not a number"},      {"fill=0.5x", "is not a number"},
        {"fill=1.5", "rate from 0 to 1"},      {"init_fail=-1", "rate from 0 to 1"},
        {"latency=-0.1", "0 seconds or more"}, {"fill=nan", "is not a number"},
        {"speed=2", "unknown key 'speed'"},    {"mopub.fill=0", "unknown network 'mopub'"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseAdOverride(c.item, &error)) << c.item;
        EXPECT_THAT(error, testing::HasSubstr(c.reason)) << c.item;
    }
    // One bad item makes the whole list throw: "fill=0" is fine alone, but 2 lies outside the
    // range for a rate.
    EXPECT_THROW(adnetworks::ParseAdOverrides({"fill=0", "fill=2"}), engine::InvalidOperationError);
}

TEST(AdOverrideTest, TheSettingsAssetKeepsRatesAndLatenciesInRange) {
    // The parsed JSON lives only until this lambda returns, so the settings must hold their own
    // values. The file name is passed in so that the error messages can be checked for it.
    const auto read = [](const char* text) {
        const nlohmann::json json = nlohmann::json::parse(text);
        return adnetworks::AdNetworkSettings::FromAsset(engine::AssetReader(json, "Admob.json", ""));
    };
    const auto settings =
        read(R"({"fillRate": 0.5, "loadLatency": [0.1, 0.3], "initFailRate": 1, "showFailRate": 0.2})");
    EXPECT_FLOAT_EQ(settings->behaviour.fillRate, 0.5f);
    EXPECT_FLOAT_EQ(settings->behaviour.minLoadLatency, 0.1f);
    EXPECT_FLOAT_EQ(settings->behaviour.maxLoadLatency, 0.3f);
    EXPECT_FLOAT_EQ(settings->behaviour.initFailRate, 1.f);
    EXPECT_FLOAT_EQ(settings->behaviour.showFailRate, 0.2f);

    struct Case {
        const char* json;
        const char* field;
    };
    // Each row breaks one field and leaves the others out, so the error can only be about that
    // field. In [2, 1] both numbers are acceptable alone, but the minimum exceeds the maximum;
    // 5000 shows that the work time has an upper limit too.
    const Case bad[] = {
        {R"({"fillRate": 1.2})", "fillRate"},
        {R"({"fillRate": "full"})", "fillRate"},
        {R"({"loadLatency": [2, 1]})", "loadLatency"},
        {R"({"loadLatency": [-1, 1]})", "loadLatency"},
        {R"({"initLatency": -0.5})", "initLatency"},
        {R"({"showFailRate": -0.1})", "showFailRate"},
        {R"({"workMilliseconds": 5000})", "workMilliseconds"},
    };
    for (const auto& c : bad) {
        try {
            read(c.json);
            // Reached only when the reader did not throw. Without it, an accepted bad value would
            // pass unnoticed.
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const engine::AssetError& e) {
            // The message has to name both the file and the field, so that whoever edits the asset
            // can find the mistake. An exception of another type is not caught here and fails the
            // test.
            EXPECT_THAT(e.what(), testing::HasSubstr("Admob.json")) << c.json;
            EXPECT_THAT(e.what(), testing::HasSubstr(c.field)) << c.json;
        }
    }
}

}  // namespace
