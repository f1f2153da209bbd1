#pragma once
// The panel of a won level: "Level {n} Passed", the points the level brought ("+N") and the run's
// score counting up to its new value while the next level loads. Opening it runs the interstitial
// pacing step of the ended level. The count runs on game time, so under an interstitial it waits
// for the player to see it.
#include "engine/core/ref.h"
#include "game/shell/show_hidable.h"

namespace engine::ui {
class Text;
}

class LevelPassPanel : public ShowHidable {
  public:
    /// Seconds of game time before the score starts to count, and that it counts for.
    static constexpr float kCountDelay = 0.25f;
    static constexpr float kCountSeconds = 0.8f;

    // Set in scene data.
    engine::Ref<engine::ui::Text> _text;
    /// The run's score ("SCORE 1234"); may be absent.
    engine::Ref<engine::ui::Text> _scoreTxt;
    /// The level's points ("+120"); may be absent.
    engine::Ref<engine::ui::Text> _pointsTxt;

    /// The pacing step, the labels, then the panel shows.
    void Show(bool animate, Callback completed = nullptr) override;
    /// Counts the score label up.
    void Update() override;

    /// The score label for `score`.
    static std::string ScoreText(int score);
    /// The score shown `seconds` after the panel opened, counting from `from` to `to`.
    static int CountedScore(int from, int to, float seconds);

  private:
    int countFrom_ = 0;
    int countTo_ = 0;
    float countTime_ = 0.f;
    int shown_ = -1;
};
