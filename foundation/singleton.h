#pragma once
// The packages' single-instance component (the ads manager and the logging package's toast
// output are ones): the engine's SingleInstance<T> with the hook OnAwake. Each package gives it
// its own name.
#include "engine/core/single_instance.h"

namespace quillo::foundation {

template <class T>
class Singleton : public engine::SingleInstance<T> {
  protected:
    /// Runs once, right after this instance has been registered and kept across scene loads.
    virtual void OnAwake() {}

  private:
    void OnRegistered() final { OnAwake(); }
};

}  // namespace quillo::foundation
