#pragma once
// A late call: runs one callback once, on the frame loop, in the first frame in which a caller's
// condition holds, then removes itself. A delay is a condition on the engine clock, which
// CallAfter writes once for every caller: LateCall::Create(host).CallAfter(seconds, action).
// The watch belongs to the host object: deactivating or destroying it ends the watch without
// the callback, so a call that must outlive a scene change is hosted on an object that survives.
#include <functional>

#include "engine/core/component.h"
#include "engine/routine/routine.h"

namespace engine {
class GameObject;
}

namespace quillo::foundation {

class LateCall : public engine::Component {
  public:
    using Condition = std::function<bool()>;
    using Action = std::function<void()>;

    /// Adds a LateCall to `go` when it is live, else to a new object named "LateCall".
    static LateCall& Create(engine::GameObject* go);

    /// Watches `condition` from now on (the first test runs before this returns); once it holds,
    /// runs `onFinished` and removes the late call at the end of that frame.
    void Call(Condition condition, Action onFinished = nullptr);
    /// Runs `onFinished` in the first frame whose engine time (scaled game time) is past now plus
    /// `seconds`.
    void CallAfter(double seconds, Action onFinished = nullptr);
    /// Stops watching and removes the late call without its callback.
    void Cancel();

  private:
    engine::Routine Watch(Condition condition, Action onFinished);
    void Complete(const Action& onFinished);
    /// Deferred destroy of the late call: this component, or the object Create made for it.
    void Remove();

    bool _isMineGameObject = false;
};

}  // namespace quillo::foundation
