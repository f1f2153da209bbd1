/*
 * Runs click listeners held as shared records and keeps one graphic's tint in step with the
 * button's state. LateUpdate chooses the tint from IsInteractable and pressed_, while Click
 * consults neither. The graphic and the enclosing canvas groups are looked up once and kept in
 * mutable caches, which the const queries refill when they go stale.
 */
#include "engine/ui/button.h"

#include "engine/core/engine.h"
#include "engine/core/world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

void Button::AddListener(std::function<void()> listener) {
    if (!listener) return;
    listeners_.push_back(std::make_shared<Listener>(Listener{std::move(listener), true}));
}

void Button::RemoveAllListeners() {
    // A Click in progress walks a copy of the list that shares these records, so clearing the list
    // alone would not stop the callbacks still to come.
    for (auto& l : listeners_)
        l->alive = false;
    listeners_.clear();
}

int Button::listenerCount() const {
    return static_cast<int>(listeners_.size());
}

void Button::Click() {
    Clicked.Raise(*this);
    // Over a snapshot: a listener added by a listener waits for the next click, and one removed
    // meanwhile is skipped.
    const auto snapshot = listeners_;
    for (const auto& l : snapshot) {
        if (l->alive) l->callback();
    }
}

Graphic* Button::targetGraphic() const {
    if (Graphic* g = targetGraphic_.get()) return g;
    if (Graphic* g = ownGraphic_.get()) return g;
    Graphic* g = GetComponent<Graphic>();
    ownGraphic_ = g;
    return g;
}

bool Button::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    const World& world = gameObject().world();
    // The stamps settle only which groups enclose the button; each group's enabled and
    // interactable are read afresh below, so toggling them needs no new gathering.
    if (groupsCreationStamp_ != world.creationStamp() || groupsParentingStamp_ != world.parentingStamp()) {
        groups_.clear();
        for (const Transform* t = &transform(); t; t = t->parent()) {
            for (const auto& c : t->gameObject().components()) {
                if (const auto* group = ComponentAs<const CanvasGroup>(c.get())) groups_.emplace_back(group);
            }
        }
        groupsCreationStamp_ = world.creationStamp();
        groupsParentingStamp_ = world.parentingStamp();
    }
    for (const auto& ref : groups_) {
        const CanvasGroup* group = ref.get();
        if (group && group->enabled() && !group->interactable) return false;
    }
    return true;
}

bool Button::WantsUpdates() const {
    // The tint is read by the drawing alone (hit-tests and clicks ask IsInteractable themselves).
    const Engine* engine = Engine::Current();
    return !engine || engine->runsEffects();
}

void Button::LateUpdate() {
    if (Graphic* g = targetGraphic()) {
        // Not interactable outranks pressed: a button locked while held down shows disabledColor.
        g->SetTint(!IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor);
    }
}

void Button::OnDisable() {
    pressed_ = false;
    if (Graphic* g = targetGraphic()) g->SetTint(normalColor);
}

}  // namespace engine::ui
