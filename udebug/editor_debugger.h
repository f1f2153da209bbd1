#pragma once
// The desktop output: each message, as BuildString writes it, as an information line of the
// engine log with its context.
//   {"type": "EditorDebugger", "settings": {...}}
#include <memory>

#include "udebug/debugger.h"

namespace engine {
class AssetReader;
}

namespace quillo::qudebug {

class EditorDebugger : public Debugger {
  public:
    static std::unique_ptr<EditorDebugger> FromAsset(const engine::AssetReader& reader);
    /// A debugger with `debuggerSettings`, outside any asset file.
    explicit EditorDebugger(DebuggerSettings debuggerSettings = {});

  protected:
    void WriteDebug(const std::string& message, const DebugContext& context,
                    const std::vector<std::string>& tags) override;
};

}  // namespace quillo::qudebug
