// Costs of the simulated ad networks on the main thread: a frame's pump with nothing due, and one
// load delivered through the hand-off to the network's thread and back.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "simulated/adnetworks/ad_network.h"
#include "simulated/adnetworks/ad_networks.h"
#include "simulated/adnetworks/admob_interstitial_ad.h"

namespace {

namespace admob = adnetworks::admob;

adnetworks::AdNetworkBehaviour Instant() {
    adnetworks::AdNetworkBehaviour b;
    b.minLoadLatency = b.maxLoadLatency = 0.f;
    b.initLatency = 0.f;
    b.workMilliseconds = 0;
    return b;
}

// One frame while `range(0)` loads wait far in the future on each network.
void BM_FrameWithPendingLoads(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::Engine engine;
    adnetworks::AdNetworkBehaviour slow = Instant();
    slow.minLoadLatency = slow.maxLoadLatency = 1e6f;
    auto& deliveries = engine.AddService<engine::AdvertDeliveries>(adnetworks::AdNetworks::NetworkNames());
    auto& networks = engine.AddService<adnetworks::AdNetworks>(deliveries, slow, slow, 1);
    networks.admob().Initialize(nullptr);
    engine.Frame();
    std::vector<std::shared_ptr<admob::InterstitialAd>> ads;
    for (int i = 0; i < state.range(0); ++i) {
        ads.push_back(std::make_shared<admob::InterstitialAd>("unit"));
        ads.back()->LoadAd(admob::AdRequest{});
    }
    for (auto _ : state)
        engine.Frame();
}
BENCHMARK(BM_FrameWithPendingLoads)->Arg(0)->Arg(2);

// A load due at once: scheduled, prepared and raised on the network's thread, handed back.
void BM_LoadDeliveredThroughTheNetworksThread(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::Engine engine;
    auto& deliveries = engine.AddService<engine::AdvertDeliveries>(adnetworks::AdNetworks::NetworkNames());
    auto& networks = engine.AddService<adnetworks::AdNetworks>(deliveries, Instant(), Instant(), 1);
    networks.admob().Initialize(nullptr);
    engine.Frame();
    auto ad = std::make_shared<admob::InterstitialAd>("unit");
    for (auto _ : state) {
        ad->LoadAd(admob::AdRequest{});
        engine.Frame();
        if (!ad->IsLoaded()) state.SkipWithError("the load was not delivered in its frame");
    }
}
BENCHMARK(BM_LoadDeliveredThroughTheNetworksThread);

}  // namespace

BENCHMARK_MAIN();
