/*
 * Carries a component's requests to its world (enabling, pausing updates) and to the engine's
 * routine scheduler, where the component's own address is the key that groups its routines for
 * stopping.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace engine {

Component::Component() = default;

Component::~Component() {
    if (!ranRoutines_) return;
    // Current() gives null when no engine is left, where Get() would throw out of a destructor.
    if (Engine* engine = Engine::Current()) engine->routines().StopAll(this);
}

void Component::SetEnabled(bool enabled) {
    gameObject_->world().SetComponentEnabled(*this, enabled);
}

void Component::PauseUpdates(bool paused) {
    if (updatesPaused_ == paused) return;
    updatesPaused_ = paused;
    // The owner is set only after construction; a pause requested before that just sets the flag.
    if (gameObject_) gameObject_->world().MarkDispatchChanged(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!gameObject_ || !gameObject_->activeInHierarchy() || destroying_) {
        Log::Error("A routine cannot be started on an inactive or destroyed object.", gameObject_);
        return {};
    }
    // The handler holds a Ref instead of this, and does nothing if the component has gone by the
    // time an exception arrives.
    Ref<Component> self(this);
    ranRoutines_ = true;
    return Engine::Get().routines().Start(std::move(routine), this, [self](std::exception_ptr ex) {
        Component* c = self.get();
        if (!c) return;
        try {
            std::rethrow_exception(std::move(ex));
        } catch (const std::exception& e) {
            c->gameObject().world().ReportException(*c, "routine", e.what());
        } catch (...) {
            c->gameObject().world().ReportException(*c, "routine", "unknown exception");
        }
    });
}

void Component::StopRoutine(const RoutineHandle& handle) {
    Engine::Get().routines().Stop(handle);
}

void Component::StopAllRoutines() {
    Engine::Get().routines().StopAll(this);
}

}  // namespace engine
