#pragma once
// A stand-in for a network's provider: the test sets its readiness, counts its shows and holds the
// callback of the rewarded advert it "shows", to answer it when the test wants.
#include <functional>
#include <memory>

#include "adsmanager/i_ads_provider.h"

namespace ads_test {

/// A provider whose readiness the test sets and whose shows it counts.
class FakeProvider : public quillo::ads::IAdsProvider {
  public:
    struct State {
        bool interstitialReady = true;
        bool rewardedReady = true;
        int interstitialShows = 0;
        int rewardedShows = 0;
        std::function<void(bool)> pending;
    };
    explicit FakeProvider(std::shared_ptr<State> state) : state_(std::move(state)) {}
    bool IsInterstitialAvailable() override { return state_->interstitialReady; }
    bool IsRewardedAvailable() override { return state_->rewardedReady; }
    void ShowInterstitial() override { ++state_->interstitialShows; }
    void ShowRewarded(std::function<void(bool)> completed) override {
        ++state_->rewardedShows;
        state_->pending = std::move(completed);
    }

  private:
    std::shared_ptr<State> state_;
};

}  // namespace ads_test
