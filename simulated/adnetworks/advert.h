#pragma once
// One advert object of a simulated network, for one ad unit id: loads a test creative, reports
// whether it is loaded, and shows it over the game. The networks' own advert classes (admob_*,
// nexa_*) derive from it and turn its results into their events.
//
// Create adverts with std::make_shared (scheduled results keep the advert alive until they have
// been raised) on the main thread. The hooks run on the network's thread.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "simulated/adnetworks/ad_types.h"

namespace adnetworks {

class AdNetwork;

class Advert : public std::enable_shared_from_this<Advert> {
  public:
    enum class State { Unloaded, Loading, Loaded, Showing };

    virtual ~Advert();
    Advert(const Advert&) = delete;
    Advert& operator=(const Advert&) = delete;

    AdvertType type() const { return type_; }
    const std::string& adUnitId() const { return adUnitId_; }
    State state() const;
    /// The creative of the loaded (or showing) advert.
    std::optional<Creative> creative() const;

  protected:
    /// An advert of the network `networkId` ("admob" or "nexa") of the running engine.
    Advert(std::string_view networkId, AdvertType type, std::string adUnitId);

    AdNetwork& network() const { return network_; }

    /// Starts a load; ignored while one is running or the advert is showing. A loaded advert
    /// loads a fresh creative.
    void RequestLoad();
    /// Shows the loaded advert over the game. An advert that is not loaded, another advert on
    /// screen or the network's show failure are reported as show failures instead (a loaded advert then
    /// stays loaded).
    void RequestShow();

    // Raise the network's events; called on the network's thread.
    virtual void RaiseLoaded() = 0;
    virtual void RaiseLoadFailed(const AdFailure& failure) = 0;
    virtual void RaiseShowFailed(const AdFailure& failure) = 0;
    virtual void RaiseRewardEarned() {}
    virtual void RaiseClosed() = 0;

  private:
    void ScheduleShowFailure(AdFailure failure);

    AdNetwork& network_;
    const AdvertType type_;
    const std::string adUnitId_;
    mutable std::mutex mutex_;
    State state_ = State::Unloaded;
    std::optional<Creative> creative_;
};

}  // namespace adnetworks
