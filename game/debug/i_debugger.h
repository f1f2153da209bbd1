#pragma once
// One output of the game's own logging facade (no tags).
#include <string>

#include "engine/core/object.h"
#include "engine/core/ref.h"

/// The engine object a message is about; reads as none once that object has been destroyed.
using DebugContext = engine::Ref<const engine::Object>;

class IDebugger {
  public:
    virtual ~IDebugger() = default;
    virtual void Debug(const std::string& message, const DebugContext& context) = 0;
};
