#pragma once
// The heads-up display of a level: the run's score, the best score at the start of a fresh run,
// the current and next level at both ends of the progress bar, and a "+N" tile for every gain.
#include <limits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/prefab.h"
#include "engine/core/ref.h"
#include "game/ui/hud/got_score_tile_ui.h"
#include "game/ui/hud/hud_builder.h"

namespace engine::ui {
class RectTransform;
class Slider;
class Text;
}  // namespace engine::ui
struct ScoringDetails;

class GamePlayPanel : public engine::Component {
  public:
    // Set in scene data.
    engine::Prefab<GotScoreTileUI> _gotScoreTilePrefab;
    /// Where tiles appear; its parent (a rectangle transform) holds them.
    engine::Ref<engine::ui::RectTransform> _gotScorePoint;
    engine::Ref<engine::ui::Text> _scoreTxt, _bestTxt, _startLvlTxt, _endLvlTxt;
    engine::Ref<engine::ui::Slider> _progressSlider;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// The object that is the best label on screen.
    engine::GameObject* BestLabelObject() const;

  private:
    friend GamePlayPanel& in_level_ui::BuildHud(const UiKit&, engine::GameObject&);
    /// The best label's object as the player sees it (the label with its plate); the label's own
    /// object when unset.
    engine::Ref<engine::GameObject> _bestLabel;
    void LevelManagerOnLevelStarted();
    void LevelManagerOnGotScore(int points, const ScoringDetails& details);
    void SetScoreLabel(int score);

    engine::SubscriptionSet subscriptions_;
    int shownScore_ = -1;
    /// The "+N" tiles made so far, shown or put away.
    std::vector<engine::Ref<GotScoreTileUI>> tiles_;
    /// The earliest game time at which a shown tile is to go away (infinity: none is shown).
    double nextHide_ = std::numeric_limits<double>::infinity();
};
