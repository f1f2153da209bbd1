/*
 * Offers Nexa's loads and shows as tasks beside the events. LoadAsync and ShowAsync fill a slot
 * with a task source before they call the base class's request; the Raise hooks raise the event
 * first, then take the source out and complete it. An empty slot means that nothing is pending,
 * and tasksMutex_ guards both slots.
 */
#include "simulated/adnetworks/nexa_full_screen_ad.h"

#include <utility>

#include "simulated/adnetworks/ad_networks.h"

namespace adnetworks::nexa {

namespace {

Task Failed(std::exception_ptr error) {
    TaskSource source;
    source.SetException(std::move(error));
    return source.task();
}

}  // namespace

FullScreenAd::FullScreenAd(AdvertType type, std::string adUnitId)
    : Advert(AdNetworks::kNexa, type, std::move(adUnitId)) {}

AdState FullScreenAd::adState() const {
    switch (state()) {
        case State::Loading:
            return AdState::Loading;
        case State::Loaded:
            return AdState::Loaded;
        case State::Showing:
            return AdState::Showing;
        case State::Unloaded:
            break;
    }
    return AdState::Unloaded;
}

Task FullScreenAd::LoadAsync() {
    // RequestLoad ignores a showing advert and raises nothing, so a task handed out here would
    // stay pending.
    if (state() == State::Showing)
        return Failed(std::make_exception_ptr(LoadFailedException(1, "The advert is showing.")));
    Task task;
    {
        std::lock_guard lock(tasksMutex_);
        // A call during a running load joins it and starts no second one.
        if (load_) return load_->task();
        load_.emplace();
        task = load_->task();
    }
    RequestLoad();
    return task;
}

Task FullScreenAd::ShowAsync() {
    Task task;
    {
        std::lock_guard lock(tasksMutex_);
        // Refused before RequestShow, whose failure would otherwise complete the first caller's
        // task through the shared slot.
        if (show_)
            return Failed(std::make_exception_ptr(ShowFailedException(2, "The advert is already showing.")));
        show_.emplace();
        task = show_->task();
    }
    RequestShow();
    return task;
}

// Emptying the slot under the lock lets the caller complete the source outside it, so code that
// then runs can start a new load or show.
std::optional<TaskSource> FullScreenAd::Take(std::optional<TaskSource>& slot) {
    std::lock_guard lock(tasksMutex_);
    return std::exchange(slot, std::nullopt);
}

void FullScreenAd::RaiseLoaded() {
    OnLoaded.Raise();
    if (auto source = Take(load_)) source->SetResult();
}

void FullScreenAd::RaiseLoadFailed(const AdFailure& failure) {
    OnFailedLoad.Raise(LoadErrorEventArgs{failure.code, failure.message});
    if (auto source = Take(load_))
        source->SetException(std::make_exception_ptr(LoadFailedException(failure.code, failure.message)));
}

void FullScreenAd::RaiseShowFailed(const AdFailure& failure) {
    OnFailedShow.Raise(ShowErrorEventArgs{failure.code, failure.message});
    if (auto source = Take(show_))
        source->SetException(std::make_exception_ptr(ShowFailedException(failure.code, failure.message)));
}

void FullScreenAd::RaiseClosed() {
    OnClosed.Raise();
    if (auto source = Take(show_)) source->SetResult();
}

}  // namespace adnetworks::nexa
