#pragma once
// Tells the player, on screen, when their progress stops reaching the disk (a read-only or full
// disk, a save file another program holds) and again when it is being saved once more. The store
// keeps what could not be written for the rest of the run and retries; this is the player's part
// of it. A banner near the top of the shared canvas, shown a few seconds each time the state
// changes, never in the way of play.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/shell/show_hidable.h"

namespace engine::ui {
class Text;
}

class SaveStatusNotice : public engine::Component {
  public:
    /// Seconds of real time the banner stays up after progress stops being saved, and after it
    /// is saved again.
    static constexpr float kUnsavedSeconds = 5.f;
    static constexpr float kSavedAgainSeconds = 2.5f;
    static constexpr const char* kUnsavedText = "Progress is not being saved";
    static constexpr const char* kUnsavedDetail = "The game keeps trying to save it.";
    static constexpr const char* kSavedAgainText = "Progress is being saved again";

    /// Gives the notice its banner (a hidden show/hide panel) and the banner's two labels.
    void SetBanner(ShowHidable& banner, engine::ui::Text& title, engine::ui::Text& detail);
    ShowHidable* Banner() const { return _banner.get(); }
    engine::ui::Text* Title() const { return _titleTxt.get(); }

    void LateUpdate() override;

  private:
    engine::Ref<ShowHidable> _banner;
    engine::Ref<engine::ui::Text> _titleTxt;
    engine::Ref<engine::ui::Text> _detailTxt;

    void Tell(const char* title, const char* detail, float seconds);

    bool wasSaving_ = true;
    float secondsLeft_ = 0.f;
};
