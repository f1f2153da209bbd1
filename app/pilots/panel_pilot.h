#pragma once
// The autopilot's hand on the level's interface: it presses what a player would, through the
// synthetic pointer at the buttons' real places. An advert is closed with its close button once
// it offers one (a rewarded advert only once its reward is granted, so it is watched to the end);
// a lost level is continued when the failed panel offers it (once per level), else restarted; the
// pause overlay is resumed; the rating pop-up is always answered Later (so no store page is ever
// opened); and now and then, by a draw from its own seeded generator (the game's
// random source is left alone), the skin panel is opened at the start of a fresh run and an
// unlocked ball picked. While it needs the pointer the steering autopilot keeps its finger off.
#include <cstdint>
#include <random>

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <vector>

namespace engine::ui {
class Button;
}
namespace quillo::store::helpers {
class RatingPopUp;
}
class RatingPrompt;
class SharedUIManager;

class PanelPilot final : public engine::Component {
  public:
    /// Chance that a fresh run starts with a visit to the skin panel.
    static constexpr double kSkinVisitChance = 0.35;

    explicit PanelPilot(std::uint64_t seed) : random_(seed) {}

    /// Whether the pilot has the pointer now: something covers play (an advert, a panel, the
    /// shared or the rating pop-up), the level is not being played, or a skin visit is under way.
    bool HasThePointer() const;

    void Awake() override;
    void Update() override;

  private:
    enum class Visit { None, OpenPanel, PickSkin, ClosePanel, Done };

    /// The rating pop-up of the game's rating prompt while it is up, or nullptr.
    quillo::store::helpers::RatingPopUp* ShownRatingPopUp() const;
    /// Taps `button` once the pointer is free; true when the tap was queued.
    bool Tap(engine::ui::Button* button);
    bool PressAdvert();
    bool PressRatingLater();
    bool PressLevelPanels();
    bool VisitSkins();

    std::mt19937_64 random_;
    Visit visit_ = Visit::None;
    bool continuePressed_ = false;
    bool restartPressed_ = false;
    int waitFrames_ = 0;  ///< Frames to let a tap take effect before the next one.
    int pick_ = -1;       ///< The unlocked tile chosen for this visit, by its place among them.
    // Where the rating pop-up is found (see ShownRatingPopUp).
    mutable engine::Ref<SharedUIManager> promptHost_;
    mutable engine::Ref<RatingPrompt> prompt_;
    mutable std::uint64_t promptStamp_ = 0;
};
