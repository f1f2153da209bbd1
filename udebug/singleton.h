#pragma once
// The logging package's single-instance component (its toast output is one): the engine's
// SingleInstance<T> under the package's name, with the hook OnAwake. The advertising package's
// Singleton<T> is this one under its own name.
#include "engine/core/single_instance.h"

namespace quillo::qudebug {

template <class T>
class Singleton : public engine::SingleInstance<T> {
  protected:
    /// Runs once, right after this instance has been registered and kept across scene loads.
    virtual void OnAwake() {}

  private:
    void OnRegistered() final { OnAwake(); }
};

}  // namespace quillo::qudebug
