#include "foundation/show_hidable.h"

#include "engine/core/errors.h"
#include "engine/core/game_object.h"

namespace quillo::foundation {

const char* ToString(ShowState state) {
    switch (state) {
        case ShowState::ShowAnimation:
            return "ShowAnimation";
        case ShowState::Show:
            return "Show";
        case ShowState::HideAnimation:
            return "HideAnimation";
        case ShowState::Hide:
            return "Hide";
    }
    return "Hide";
}

void ShowHidable::SetShowing(bool value) {
    if (gameObject().activeSelf() == value) return;
    gameObject().SetActive(value);
    ShowStateChanged.Raise(*this, value);
}

void ShowHidable::SetCurrentShowState(ShowState value) {
    if (value == currentShowState) return;
    if ((value == ShowState::ShowAnimation || value == ShowState::Show) && !Showing()) {
        SetShowing(true);
    } else if (value == ShowState::Hide && Showing()) {
        SetShowing(false);
    }
    currentShowState = value;
    CurrentShowStateChanged.Raise(*this, value);
}

void ShowHidable::Show(bool animate, Callback completed) {
    if (Showing()) throw engine::InvalidOperationError();
    SetCurrentShowState(ShowState::ShowAnimation);
    engine::ui::Animator* animator = anim.get();
    if (animate && animator) {
        animator->Play(SHOW_HASH);
        WatchState(SHOW_HASH, [this, completed] { FinishShow(completed); });
        return;
    }
    FinishShow(completed);
}

void ShowHidable::Hide(bool animate, Callback completed) {
    if (!Showing()) throw engine::InvalidOperationError();
    SetCurrentShowState(ShowState::HideAnimation);
    engine::ui::Animator* animator = anim.get();
    if (animate && animator) {
        animator->Play(HIDE_HASH);
        WatchState(HIDE_HASH, [this, completed] { FinishHide(completed); });
        return;
    }
    FinishHide(completed);
}

void ShowHidable::FinishShow(const Callback& completed) {
    SetCurrentShowState(ShowState::Show);
    OnShowCompleted();
    if (completed) completed();
}

void ShowHidable::FinishHide(const Callback& completed) {
    SetCurrentShowState(ShowState::Hide);
    OnHideCompleted();
    if (completed) completed();
}

void ShowHidable::WatchState(int stateHash, std::function<void()> finish) {
    std::erase_if(watchers_, [](const engine::Ref<LateCall>& w) { return !w; });
    const engine::Ref<engine::ui::Animator> watched(anim);
    LateCall& watcher = LateCall::Create(&gameObject());
    watchers_.emplace_back(&watcher);
    watcher.Call(
        [watched, stateHash] {
            const engine::ui::Animator* animator = watched.get();
            if (!animator) return false;
            const engine::ui::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
            return info.shortNameHash == stateHash && info.normalizedTime >= kFinishedTime;
        },
        std::move(finish));
}

void ShowHidable::OnEnable() {
    for (const engine::Ref<engine::GameObject>& companion : dependObjects) {
        if (engine::GameObject* go = companion.get()) go->SetActive(true);
    }
}

void ShowHidable::OnDisable() {
    for (const engine::Ref<engine::GameObject>& companion : dependObjects) {
        if (engine::GameObject* go = companion.get()) go->SetActive(false);
    }
    // Deactivation has ended every watcher's routine, so none can finish any more: take the
    // components away rather than leave one behind for each interrupted transition (a panel being
    // destroyed takes them with it).
    if (gameObject().destroying()) {
        watchers_.clear();
        return;
    }
    // Only this component was switched off: the watchers on its object go on.
    if (gameObject().activeInHierarchy()) return;
    for (const engine::Ref<LateCall>& watcher : watchers_) {
        if (LateCall* w = watcher.get()) w->Cancel();
    }
    watchers_.clear();
}

}  // namespace quillo::foundation
