#include "foundation/late_call.h"

#include "engine/core/game_object.h"
#include "engine/core/lifetime.h"
#include "engine/core/ref.h"
#include "engine/core/time.h"

namespace quillo::foundation {

LateCall& LateCall::Create(engine::GameObject* go) {
    const bool live = go != nullptr && !go->destroying();
    engine::GameObject& host = live ? *go : engine::GameObject::Create("LateCall");
    LateCall& lateCall = host.AddComponent<LateCall>();
    lateCall._isMineGameObject = !live;
    return lateCall;
}

void LateCall::Call(Condition condition, Action onFinished) {
    StartRoutine(Watch(std::move(condition), std::move(onFinished)));
}

void LateCall::CallAfter(double seconds, Action onFinished) {
    const double target = engine::Time::time() + seconds;
    Call([target] { return engine::Time::time() > target; }, std::move(onFinished));
}

void LateCall::Cancel() {
    StopAllRoutines();
    Remove();
}

engine::Routine LateCall::Watch(Condition condition, Action onFinished) {
    // A missing condition is inert: nothing runs and the component stays where it is.
    if (!condition) co_return;
    while (!condition())
        co_await engine::NextFrame();
    Complete(onFinished);
}

void LateCall::Complete(const Action& onFinished) {
    const engine::Ref<LateCall> self(this);
    if (onFinished) onFinished();
    // The callback may have destroyed the host (and us) already.
    if (self) Remove();
}

void LateCall::Remove() {
    if (_isMineGameObject) {
        engine::Destroy(&gameObject());
    } else {
        engine::Destroy(this);
    }
}

}  // namespace quillo::foundation
