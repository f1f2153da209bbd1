#pragma once
// The panel of a won level: "Level {n} Passed" while the next level loads. Opening it runs the
// interstitial pacing step of the ended level.
#include "engine/core/ref.h"
#include "game/shell/show_hidable.h"

namespace engine::ui {
class Text;
}

class LevelPassPanel : public ShowHidable {
  public:
    // Set in scene data.
    engine::Ref<engine::ui::Text> _text;
    /// The run's score ("SCORE 1234"); may be absent.
    engine::Ref<engine::ui::Text> _scoreTxt;

    /// The pacing step, the labels, then the panel shows.
    void Show(bool animate, Callback completed = nullptr) override;
};
