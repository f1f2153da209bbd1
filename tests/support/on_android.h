#pragma once
// Any headless fixture with the engine behaving as Android (`--platform android`): the emulated
// Java bridge with its UI thread, toasts and the Android paths of the game and its packages.
#include "engine/core/engine.h"

namespace testing_support {

/// `Base` with the runtime platform set to "android".
template <class Base>
class OnAndroid : public Base {
  protected:
    engine::EngineConfig MakeConfig() override {
        engine::EngineConfig config = Base::MakeConfig();
        config.platform = "android";
        return config;
    }
};

}  // namespace testing_support
