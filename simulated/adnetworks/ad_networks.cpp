/*
 * Pumps both networks from the main thread and passes on what they did. Each frame BeginFrame
 * picks deliveries one at a time, either by due time or from a plan, and Pumped logs a handler's
 * error, announces the delivery and raises its report to the listeners. One sequence counter
 * shared by the networks settles the order between them. InstallAdNetworks sets this up from the
 * settings assets and the command-line overrides, and adds the deliveries service before the
 * networks that refer to it.
 */
#include "simulated/adnetworks/ad_networks.h"

#include <stdexcept>
#include <utility>

#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "simulated/adnetworks/ad_network.h"
#include "simulated/adnetworks/ad_override.h"

namespace adnetworks {

namespace {

// Each network's sequence differs from the other's and from the game's for the same seed.
constexpr std::uint64_t kAdmobSalt = 0xAD0B'5EED'0000'0001ull;
constexpr std::uint64_t kNexaSalt = 0x4E58'A5EE'D000'0002ull;

AdNetworkBehaviour LoadBehaviour(engine::Engine& engine, const char* asset, std::string_view network,
                                 const std::vector<AdOverride>& overrides) {
    AdNetworkBehaviour behaviour;
    engine::Assets::RegisterType<AdNetworkSettings>("AdNetworkSettings");
    if (engine::Assets* assets = engine.TryService<engine::Assets>()) {
        // A missing or malformed file has been reported by Assets; the defaults serve.
        if (auto* settings = assets->Load<AdNetworkSettings>(asset)) behaviour = settings->behaviour;
    }
    // Applied after the asset and in the order given, so a later item wins: "fill=0" then
    // "nexa.fill=1" leaves Admob at 0 and Nexa at 1.
    for (const auto& item : overrides)
        ApplyAdOverride(item, network, behaviour);
    return behaviour;
}

}  // namespace

std::vector<std::string> AdNetworks::NetworkNames() {
    // Filled by index, so the position of each name matches the number IndexOf announces for its
    // network.
    std::vector<std::string> names(2);
    names[kAdmobIndex] = kAdmob;
    names[kNexaIndex] = kNexa;
    return names;
}

AdNetworks::AdNetworks(engine::AdvertDeliveries& deliveries, const AdNetworkBehaviour& admob,
                       const AdNetworkBehaviour& nexa, std::uint64_t seed)
    : deliveries_(deliveries),
      admob_(std::make_unique<AdNetwork>(*this, kAdmob, "Admob", admob, seed ^ kAdmobSalt)),
      nexa_(std::make_unique<AdNetwork>(*this, kNexa, "Nexa", nexa, seed ^ kNexaSalt)) {}

AdNetworks::~AdNetworks() {
    // Networks first: their workers stop before anything they might call goes away.
    admob_.reset();
    nexa_.reset();
}

AdNetworks& AdNetworks::Current() {
    return engine::Engine::Get().Service<AdNetworks>();
}

AdNetwork& AdNetworks::network(std::string_view id) {
    if (id == kAdmob) return *admob_;
    if (id == kNexa) return *nexa_;
    throw std::out_of_range("no advertising network named '" + std::string(id) + "'");
}

void AdNetworks::BeginFrame() {
    const double now = engine::Engine::Get().timeState().unscaledTime;
    // While a plan is set, due points are not looked at, and the frame ends after the plan's
    // entries even if there are none. An entry with an unknown index, or whose sequence is not
    // waiting in its network, is passed over without an announcement.
    if (deliveries_.planned()) {
        for (const engine::PlannedAdvertDelivery& planned : deliveries_.Planned()) {
            AdNetwork* network = planned.network == kAdmobIndex  ? admob_.get()
                                 : planned.network == kNexaIndex ? nexa_.get()
                                                                 : nullptr;
            if (!network) continue;
            if (const auto delivered = network->DeliverSequence(planned.sequence, now))
                Pumped(*network, delivered->sequence, delivered->report, delivered->error);
        }
        return;
    }
    // Deliveries that the ones raised now schedule wait for the next frame, so a handler that keeps
    // asking for immediate results cannot hold the frame forever.
    const std::uint64_t limit = nextSequence_.load();
    // Both networks are asked again on every turn, because each delivery removes a job and its
    // handlers may schedule more.
    for (;;) {
        const auto a = admob_->EarliestDue(limit);
        const auto n = nexa_->EarliestDue(limit);
        AdNetwork* next = nullptr;
        if (a && a->time <= now) next = admob_.get();
        // Nexa replaces Admob only when strictly earlier in (due time, sequence). With both due at
        // 2.0, Nexa's sequence 4 goes before Admob's 5. `a` is read only when `next` is set, which
        // means it holds a value.
        if (n && n->time <= now &&
            (!next || n->time < a->time || (n->time == a->time && n->sequence < a->sequence)))
            next = nexa_.get();
        if (!next) break;
        const AdNetwork::Delivered delivered = next->DeliverEarliest(now);
        Pumped(*next, delivered.sequence, delivered.report, delivered.error);
    }
}

// A handler's error does not stop the rest: the delivery is still announced and any report still
// goes out. The announcement comes first, before listeners react to the report.
void AdNetworks::Pumped(const AdNetwork& network, std::uint64_t sequence,
                        const std::optional<AdvertReport>& report, const std::string& error) {
    if (!error.empty())
        engine::Log::Error("A " + network.displayName() +
                           " handler failed on the network's thread: " + error);
    deliveries_.Announce(engine::AdvertDelivery{IndexOf(network), sequence, report});
    if (report) Report(*report);
}

std::uint8_t AdNetworks::IndexOf(const AdNetwork& network) const {
    // Compares addresses, and whatever is not Admob counts as Nexa, so a third network would need
    // its own case here.
    return &network == admob_.get() ? kAdmobIndex : kNexaIndex;
}

AdvertOverlay& AdNetworks::OpenOverlay(const Creative& creative, OverlayCallbacks callbacks) {
    AdvertOverlay& overlay = AdvertOverlay::Open(creative, std::move(callbacks), autoClose_);
    // Replaces the previous reference, so IsShowing and overlay() follow the advert opened last.
    overlay_ = engine::Ref<AdvertOverlay>(&overlay);
    return overlay;
}

void AdNetworks::Report(const AdvertReport& report) {
    // A listener's exception message goes to the log under its own heading, apart from the handler
    // errors Pumped logs.
    advertReported.RaiseCatching(
        [](const char* what) { engine::Log::Error(std::string("An advert listener failed: ") + what); },
        report);
}

AdNetworks& InstallAdNetworks(engine::Engine& engine, const std::vector<std::string>& overrides) {
    // Parsed before anything is added to the engine, so a malformed item throws with no service
    // installed.
    const std::vector<AdOverride> items = ParseAdOverrides(overrides);
    const AdNetworkBehaviour admob = LoadBehaviour(engine, "AdNetworks/Admob", AdNetworks::kAdmob, items);
    const AdNetworkBehaviour nexa = LoadBehaviour(engine, "AdNetworks/Nexa", AdNetworks::kNexa, items);
    // Added first because AdNetworks keeps a reference to it for as long as it lives.
    auto& deliveries = engine.AddService<engine::AdvertDeliveries>(AdNetworks::NetworkNames());
    AdNetworks& networks = engine.AddService<AdNetworks>(deliveries, admob, nexa, engine.config().seed);
    // Overrides the member's default of true, so in a run with a window adverts wait to be closed.
    networks.SetAutoClose(engine.config().headless);
    return networks;
}

}  // namespace adnetworks
