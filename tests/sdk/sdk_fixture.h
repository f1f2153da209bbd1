#pragma once
// A headless engine with the simulated ad networks (each test installs them with its own
// overrides), input for synthetic presses, silent audio, and a record of what the networks report.
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "simulated/adnetworks/ad_network.h"
#include "simulated/adnetworks/ad_networks.h"
#include "simulated/adnetworks/advert_overlay.h"
#include "tests/support/headless_fixture.h"

namespace sdk_test {

struct Reported {
    std::uint64_t frame;
    double time;  ///< Unscaled seconds.
    adnetworks::AdvertReport report;
};

class SdkTest : public testing_support::HeadlessTest {
  protected:
    void InstallServices(engine::Engine& e) override {
        HeadlessTest::InstallServices(e);
        engine::InstallInput(e);
        engine::InstallAudio(e);
    }

    /// Installs the networks with `overrides` and starts recording their reports.
    adnetworks::AdNetworks& Install(const std::vector<std::string>& overrides = {}) {
        adnetworks::AdNetworks& networks = adnetworks::InstallAdNetworks(engine(), overrides);
        recording_ = networks.advertReported.Subscribe([this](const adnetworks::AdvertReport& report) {
            reports.push_back({engine::Time::frameCount(), engine().timeState().unscaledTime, report});
        });
        return networks;
    }
    /// Installs the networks with `behaviour` for both, as a host could without the assets.
    adnetworks::AdNetworks& InstallWith(const adnetworks::AdNetworkBehaviour& behaviour) {
        auto& deliveries =
            engine().AddService<engine::AdvertDeliveries>(adnetworks::AdNetworks::NetworkNames());
        auto& networks = engine().AddService<adnetworks::AdNetworks>(deliveries, behaviour, behaviour,
                                                                     engine().config().seed);
        recording_ = networks.advertReported.Subscribe([this](const adnetworks::AdvertReport& report) {
            reports.push_back({engine::Time::frameCount(), engine().timeState().unscaledTime, report});
        });
        return networks;
    }
    adnetworks::AdNetworks& networks() { return engine().Service<adnetworks::AdNetworks>(); }

    /// Starts `network` and runs frames until it has started or failed.
    void Initialize(adnetworks::AdNetwork& network) {
        network.Initialize(nullptr);
        ASSERT_TRUE(
            RunUntil([&] { return network.initState() != adnetworks::AdNetwork::InitState::Starting; }, 600));
    }

    /// The reports whose `what` is `what`.
    std::vector<Reported> Reports(const std::string& what) const {
        std::vector<Reported> out;
        for (const auto& r : reports) {
            if (r.report.what == what) out.push_back(r);
        }
        return out;
    }

    /// The window point (pixels, y down) at the centre of a widget.
    static engine::Vec2 WindowCentre(const engine::ui::RectTransform& rect) {
        const engine::ui::Canvas* canvas = rect.canvas();
        const float scale = canvas->ScaleFactor(engine::Screen::width(), engine::Screen::height());
        const engine::Vec2 centre = rect.worldRect().center();
        return engine::Vec2(centre.x * scale,
                            static_cast<float>(engine::Screen::height()) - centre.y * scale);
    }

    /// Presses and releases the synthetic pointer at a window point, one frame each.
    void Tap(engine::Vec2 point) {
        engine::SyntheticInput& pointer = engine::CurrentInput().synthetic();
        pointer.PointerDown(point.x, point.y);
        RunFrames(1);
        pointer.PointerUp();
        RunFrames(1);
    }

    std::vector<Reported> reports;

  private:
    engine::Subscription recording_;
};

}  // namespace sdk_test
