#pragma once
// What the Nexa network's interstitial and rewarded adverts share: their events (raised on the
// network's thread), the advert state, and the asynchronous load and show. Made by
// MediationService.
//   LoadAsync  completes once loaded; fails with LoadFailedException after OnFailedLoad.
//   ShowAsync  completes once the advert has been closed; fails with ShowFailedException after
//              OnFailedShow.
#include <mutex>
#include <optional>
#include <string>

#include "simulated/adnetworks/advert.h"
#include "simulated/adnetworks/nexa_types.h"
#include "simulated/adnetworks/sdk_event.h"
#include "simulated/adnetworks/sdk_task.h"

namespace adnetworks::nexa {

class FullScreenAd : public Advert {
  public:
    SdkEvent<> OnLoaded;
    SdkEvent<const LoadErrorEventArgs&> OnFailedLoad;
    SdkEvent<const ShowErrorEventArgs&> OnFailedShow;
    SdkEvent<> OnClosed;

    AdState adState() const;
    /// Starts loading (a load already running is the task returned).
    Task LoadAsync();
    /// Shows the loaded advert over the game.
    Task ShowAsync();

  protected:
    FullScreenAd(AdvertType type, std::string adUnitId);

  private:
    void RaiseLoaded() override;
    void RaiseLoadFailed(const AdFailure& failure) override;
    void RaiseShowFailed(const AdFailure& failure) override;
    void RaiseClosed() override;
    /// Takes the pending source out of `slot` (under the lock) so it completes outside it.
    std::optional<TaskSource> Take(std::optional<TaskSource>& slot);

    std::mutex tasksMutex_;
    std::optional<TaskSource> load_;
    std::optional<TaskSource> show_;
};

}  // namespace adnetworks::nexa
