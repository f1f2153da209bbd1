/*
 * Counts strip and bounce events while enabled and shows the totals in a label. The event handlers
 * only raise counters; the text is built once per frame.
 */
#include "game/gameplay/tile_strip/tile_strip_stats.h"

#include <string>

#include "engine/ui/text.h"
#include "game/gameplay/tile_strip/bounce_test.h"
#include "game/gameplay/tile_strip/tile_creator.h"

std::string TileStripStats::Line() const {
    const TileCreator* creator = _creator.get();
    // Can be less than created minus dropped, since ClearLevel raises no RemovedTile.
    const int live = creator ? static_cast<int>(creator->Tiles().size()) : 0;
    return "tiles " + std::to_string(live) + "   created " + std::to_string(created_) + "   dropped " +
           std::to_string(dropped_) + "   bounces " + std::to_string(bounces_);
}

// Watch only stores references, so it must come before this for the events to be counted.
void TileStripStats::OnEnable() {
    if (TileCreator* creator = _creator.get()) {
        subscriptions_ += creator->CreatedTile.Subscribe([this](ICycleTile&) { ++created_; });
        subscriptions_ += creator->RemovedTile.Subscribe([this](ICycleTile&) { ++dropped_; });
    }
    if (BounceTest* ball = _ball.get())
        subscriptions_ += ball->Bounced.Subscribe([this](engine::Collider&) { ++bounces_; });
}

void TileStripStats::OnDisable() {
    // The handlers capture this object; the counts themselves survive disabling.
    subscriptions_.Clear();
}

void TileStripStats::Update() {
    engine::ui::Text* label = _label.get();
    if (!label) return;
    std::string line = Line();
    // The label is written only when the text has changed.
    if (line == shown_) return;
    label->SetText(line);
    shown_ = std::move(line);
}

void TileStripStats::Watch(TileCreator& creator, BounceTest& ball, engine::ui::Text& label) {
    _creator = engine::Ref<TileCreator>(&creator);
    _ball = engine::Ref<BounceTest>(&ball);
    _label = engine::Ref<engine::ui::Text>(&label);
}
