#pragma once
// A pressable widget: click listeners, a target graphic tinted while pressed or disabled, and a
// click when the primary pointer is released over the button it went down on (hit-testing finds
// the topmost pointer-catching widget, so a panel in front blocks the buttons behind it).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

class CanvasGroup;

/// Clicks come from the pointer pass of the canvases (UiEvents) or from Click.
class Button final : public Component {
  public:
    /// Whether the button takes clicks (a disabled button is drawn with the disabled tint).
    bool interactable = true;
    /// Tint of the target graphic at rest.
    Color normalColor = Color::White();
    /// Tint of the target graphic while pressed.
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    /// Tint of the target graphic while not interactable.
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    /// Adds a click listener; listeners run in the order they were added.
    void AddListener(std::function<void()> listener);
    /// Removes every click listener (a click in progress skips the ones not yet called).
    void RemoveAllListeners();
    /// Number of click listeners.
    int listenerCount() const;
    /// Delivers a click to the listeners now, as a pointer release over the button does
    /// (whether or not the button is interactable: callers of Click decide that).
    void Click();
    /// Raised with the button at every click, before its own listeners (observers such as the
    /// game's trace follow every press this way).
    static inline Event<Button, Button&> Clicked;

    /// The widget tinted by the button's state: the first Graphic on the object unless set.
    Graphic* targetGraphic() const;
    /// Sets the tinted widget (null: back to the first Graphic on the object).
    void SetTargetGraphic(Graphic* graphic) { targetGraphic_ = graphic; }
    /// Whether the pointer went down on this button and is still held.
    bool pressed() const { return pressed_; }
    /// Whether a pointer can click it now: interactable, enabled and in no non-interactable group.
    bool IsInteractable() const;

    /// Headless, a tint nobody sees is not worked out every frame (unless the engine runs the
    /// picture's work there too, see Engine::runsEffects): the button stays out of the lists.
    bool WantsUpdates() const override;
    /// Tints the target graphic by the button's state.
    void LateUpdate() override;
    /// Forgets a press in progress (no click follows it).
    void OnDisable() override;

  private:
    friend class UiEvents;
    struct Listener {
        std::function<void()> callback;
        bool alive = true;
    };
    std::vector<std::shared_ptr<Listener>> listeners_;
    Ref<Graphic> targetGraphic_;
    /// The object's first Graphic, looked up again only once it has gone (a component added
    /// later comes after it, so it stays the first).
    mutable Ref<Graphic> ownGraphic_;
    /// The canvas groups on the object and its ancestors, gathered again once a component has
    /// been made or an object re-parented since (groups destroyed meanwhile read as none).
    mutable std::vector<Ref<const CanvasGroup>> groups_;
    mutable std::uint64_t groupsCreationStamp_ = 0;
    mutable std::uint64_t groupsParentingStamp_ = 0;
    bool pressed_ = false;
};

}  // namespace engine::ui
