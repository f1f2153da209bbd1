/*
 * Takes an advert through its states by turning requests into deliveries that the network
 * schedules. RequestLoad marks the advert as loading at once, but Loaded or Unloaded follows only
 * in the delivery's raise step. RequestShow hands a loaded creative to the overlay, whose
 * callbacks schedule the reward and the close. The mutex guards the state and the creative, which
 * the main thread and the network's thread share.
 */
#include "simulated/adnetworks/advert.h"

#include <utility>

#include "simulated/adnetworks/ad_network.h"
#include "simulated/adnetworks/ad_networks.h"
#include "simulated/adnetworks/advert_overlay.h"

namespace adnetworks {

Advert::Advert(std::string_view networkId, AdvertType type, std::string adUnitId)
    : network_(AdNetworks::Current().network(networkId)), type_(type), adUnitId_(std::move(adUnitId)) {}

Advert::~Advert() = default;

Advert::State Advert::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

std::optional<Creative> Advert::creative() const {
    std::lock_guard lock(mutex_);
    return creative_;
}

void Advert::RequestLoad() {
    {
        std::lock_guard lock(mutex_);
        // A loaded advert passes this check: it turns to Loading and cannot be shown until the new
        // load ends.
        if (state_ == State::Loading || state_ == State::Showing) return;
        state_ = State::Loading;
    }
    // Drawn once, before anything is scheduled, so that both steps and the report agree on the
    // outcome and the consent.
    const AdNetwork::LoadOutcome outcome = network_.DrawLoad();
    auto self = shared_from_this();
    // Filled on the network's thread by the work step, read there by the raise step.
    auto fetched = std::make_shared<Creative>();
    AdNetwork::Delivery delivery;
    const int workMs = network_.roundTripMilliseconds();
    delivery.work = [self, fetched, outcome, workMs] {
        AdNetwork::SimulateRoundTrip(workMs);
        // A failed load leaves before NextSerial, so it uses up no serial number.
        if (outcome.failure) return;
        fetched->network = self->network_.displayName();
        fetched->type = self->type_;
        fetched->adUnitId = self->adUnitId_;
        fetched->personalised = outcome.personalised;
        fetched->serial = self->network_.NextSerial();
    };
    delivery.raise = [self, fetched, outcome] {
        {
            std::lock_guard lock(self->mutex_);
            self->state_ = outcome.failure ? State::Unloaded : State::Loaded;
            if (outcome.failure) {
                self->creative_.reset();
            } else {
                self->creative_ = *fetched;
            }
        }
        // The lock is released by now: a handler may call state() or start another load, and the
        // mutex is not recursive.
        if (outcome.failure) {
            self->RaiseLoadFailed(*outcome.failure);
        } else {
            self->RaiseLoaded();
        }
    };
    delivery.report =
        AdvertReport{network_.id(), type_, outcome.failure ? "load_failed" : "loaded", outcome.personalised};
    network_.Schedule(outcome.latency, std::move(delivery));
}

void Advert::ScheduleShowFailure(AdFailure failure) {
    auto self = shared_from_this();
    AdNetwork::Delivery delivery;
    delivery.raise = [self, failure = std::move(failure)] { self->RaiseShowFailed(failure); };
    // Without a creative, as before the first load, the report falls back on the network's current
    // consent setting.
    const std::optional<Creative> shown = creative();
    delivery.report = AdvertReport{network_.id(), type_, "show_failed",
                                   shown ? shown->personalised : network_.personalised()};
    network_.Schedule(0.0, std::move(delivery));
}

void Advert::RequestShow() {
    std::optional<Creative> shown;
    {
        std::lock_guard lock(mutex_);
        if (state_ == State::Loaded) shown = creative_;
    }
    AdNetworks& networks = network_.owner();
    // The order matters: an advert that is not ready gets code 1 even while another is on screen,
    // and the failure draw is made only when nothing else stands in the way.
    if (!shown) return ScheduleShowFailure(AdFailure{1, "The advert is not ready."});
    if (networks.IsShowing()) return ScheduleShowFailure(AdFailure{2, "Another advert is on screen."});
    if (network_.DrawShowFailure())
        return ScheduleShowFailure(AdFailure{4, "The advert could not be shown."});
    {
        std::lock_guard lock(mutex_);
        state_ = State::Showing;
    }
    auto self = shared_from_this();
    const AdvertReport base{network_.id(), type_, "", shown->personalised};
    OverlayCallbacks callbacks;
    callbacks.rewardEarned = [self, base] {
        AdNetwork::Delivery delivery;
        delivery.raise = [self] { self->RaiseRewardEarned(); };
        delivery.report = base;
        delivery.report->what = "rewarded";
        self->network_.Schedule(0.0, std::move(delivery));
    };
    callbacks.closed = [self, base] {
        AdNetwork::Delivery delivery;
        // The advert stays Showing until this step runs, so a load requested between the close and
        // its event is ignored.
        delivery.raise = [self] {
            {
                std::lock_guard lock(self->mutex_);
                self->state_ = State::Unloaded;
                self->creative_.reset();
            }
            self->RaiseClosed();
        };
        delivery.report = base;
        delivery.report->what = "closed";
        self->network_.Schedule(0.0, std::move(delivery));
    };
    networks.OpenOverlay(*shown, std::move(callbacks));
    AdvertReport report = base;
    report.what = "shown";
    networks.Report(report);
}

}  // namespace adnetworks
