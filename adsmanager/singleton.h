#pragma once
// The advertising package's single-instance component (the ads manager is one): the engine's
// SingleInstance<T> under the package's name, with the hook OnAwake.
#include "engine/core/single_instance.h"

namespace quillo::ads {

template <class T>
class Singleton : public engine::SingleInstance<T> {
  protected:
    /// Runs once, right after this instance has been registered and kept across scene loads.
    virtual void OnAwake() {}

  private:
    void OnRegistered() final { OnAwake(); }
};

}  // namespace quillo::ads
