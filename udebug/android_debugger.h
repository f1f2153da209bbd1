#pragma once
// The phone output: each message, as BuildString writes it, as a short Android toast through the
// package's ToastMessage (which must be in the scene).
//   {"type": "AndroidDebugger", "settings": {...}}
#include <memory>

#include "udebug/debugger.h"

namespace engine {
class AssetReader;
}

namespace quillo::qudebug {

class AndroidDebugger : public Debugger {
  public:
    static std::unique_ptr<AndroidDebugger> FromAsset(const engine::AssetReader& reader);
    /// A debugger with `debuggerSettings`, outside any asset file.
    explicit AndroidDebugger(DebuggerSettings debuggerSettings = {});

  protected:
    void WriteDebug(const std::string& message, const DebugContext& context,
                    const std::vector<std::string>& tags) override;
};

}  // namespace quillo::qudebug
