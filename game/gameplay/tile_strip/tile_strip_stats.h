#pragma once
// The read-out of the tile strip scene: how many tiles the strip holds, has created and has
// dropped, and how often the upside-down ball has bounced, counted from their events.
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace engine::ui {
class Text;
}
class BounceTest;
class TileCreator;

class TileStripStats : public engine::Component {
  public:
    /// Counts the events of `creator` and `ball` and shows the line on `label`.
    void Watch(TileCreator& creator, BounceTest& ball, engine::ui::Text& label);

    int Created() const { return created_; }
    int Dropped() const { return dropped_; }
    int Bounces() const { return bounces_; }
    /// The line the label shows.
    std::string Line() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    engine::Ref<TileCreator> _creator;
    engine::Ref<BounceTest> _ball;
    engine::Ref<engine::ui::Text> _label;
    engine::SubscriptionSet subscriptions_;
    int created_ = 0;
    int dropped_ = 0;
    int bounces_ = 0;
    std::string shown_;
};
