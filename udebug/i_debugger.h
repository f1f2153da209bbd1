#pragma once
// One output of the logging facade.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace quillo::qudebug {

/// The engine object a message is about; reads as none once that object has been destroyed.
using DebugContext = engine::Ref<const engine::Object>;

class IDebugger {
  public:
    virtual ~IDebugger() = default;
    /// Writes `message` about `context` (may be none) with `tags` (may be empty).
    virtual void Debug(const std::string& message, const DebugContext& context,
                       const std::vector<std::string>& tags) = 0;
};

}  // namespace quillo::qudebug
