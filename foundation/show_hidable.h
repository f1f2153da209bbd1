#pragma once
// A show/hide panel: shows and hides the panel's own object, through the animator's "Show" and
// "Hide" states when it has an animator, keeps a four-valued show state, switches companion
// objects on and off with the panel and calls a completion callback once the transition is over.
// A panel counts as showing exactly while its object is active (its own flag), so Show is
// refused while it is active (during a show, shown, or while it plays its hide) and Hide while it
// is not. The end of an animation is found by a late call on the panel's object that polls the
// animator once per frame: the current layer-0 state has the awaited name and a normalized time of
// at least 0.99. A Hide during a show's animation starts the hide; the show's watcher then waits
// for a "Show" that never comes and ends with the object's deactivation.
//
// One implementation serves the game (its global names) and the packages that carry their own
// copy (the advertising package's consent sample, the store package); each names it in its own
// namespace.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/animator.h"
#include "foundation/late_call.h"

namespace quillo::foundation {

enum class ShowState : int { ShowAnimation = 0, Show = 1, HideAnimation = 2, Hide = 3 };

/// The enumerator's name ("ShowAnimation", "Show", "HideAnimation", "Hide").
const char* ToString(ShowState state);

class ShowHidable;

class IShowHideable {
  public:
    using Callback = std::function<void()>;

    IShowHideable() = default;
    IShowHideable(const IShowHideable&) = delete;
    IShowHideable& operator=(const IShowHideable&) = delete;
    virtual ~IShowHideable() = default;

    /// Raised with the panel and its new `Showing` whenever its object is switched on or off (by
    /// the one implementation, ShowHidable).
    engine::Event<ShowHidable, IShowHideable&, bool> ShowStateChanged;

    virtual bool Showing() const = 0;
    virtual ShowState CurrentShowState() const = 0;
    /// Shows the panel (animated when `animate` and there is an animator), then `onFinished`.
    virtual void Show(bool animate, Callback onFinished = nullptr) = 0;
    /// Hides the panel (animated when `animate` and there is an animator), then `onFinished`.
    virtual void Hide(bool animate, Callback onFinished = nullptr) = 0;
};

class ShowHidable : public engine::Component, public IShowHideable {
  public:
    /// Name hashes of the animator states the panel plays.
    static inline const int SHOW_HASH = engine::ui::Animator::StringToHash("Show");
    static inline const int HIDE_HASH = engine::ui::Animator::StringToHash("Hide");
    /// Normalized time at which a state counts as finished.
    static constexpr float kFinishedTime = 0.99f;

    // Set in scene data.
    /// The panel's animator with "Show" and "Hide" states; none makes every transition immediate.
    engine::Ref<engine::ui::Animator> anim;
    /// Objects switched on whenever the panel's object becomes active and off when it stops being.
    std::vector<engine::Ref<engine::GameObject>> dependObjects;

    /// Raised with the panel and its new state whenever the state changes (after any
    /// ShowStateChanged of the same change). Not part of the panel's interface: observers such as
    /// the game's trace follow it.
    engine::Event<ShowHidable, ShowHidable&, ShowState> CurrentShowStateChanged;

    /// Whether the panel's object is active (its own flag, whatever its parents'). Final and
    /// inline: the pilots and the interface ask every panel this every frame.
    bool Showing() const final { return gameObject().activeSelf(); }
    ShowState CurrentShowState() const final { return currentShowState; }

    /// Refused with InvalidOperationError while the panel is showing; nothing changes then.
    void Show(bool animate, Callback completed = nullptr) override;
    /// Refused with InvalidOperationError while the panel is not showing; nothing changes then.
    void Hide(bool animate, Callback completed = nullptr) override;

  protected:
    /// Sets the object's active flag and raises ShowStateChanged, when the flag differs.
    void SetShowing(bool value);
    /// Moves to `value`: activates the object for ShowAnimation and Show, deactivates it for Hide
    /// (HideAnimation leaves it alone), then stores the state.
    void SetCurrentShowState(ShowState value);
    /// Hooks for derived panels, run when a show or a hide has finished, before its callback.
    virtual void OnShowCompleted() {}
    virtual void OnHideCompleted() {}

    /// Switches the companion objects on. Panels that override it call this first.
    void OnEnable() override;
    /// Switches the companion objects that still exist off. Panels that override it call this first.
    void OnDisable() override;

    ShowState currentShowState = ShowState::Hide;

  private:
    /// Waits for `stateHash` to finish on the animator, then runs `finish`.
    void WatchState(int stateHash, std::function<void()> finish);
    void FinishShow(const Callback& completed);
    void FinishHide(const Callback& completed);

    /// The animation watchers started on this panel that may still be attached.
    std::vector<engine::Ref<LateCall>> watchers_;
};

}  // namespace quillo::foundation
