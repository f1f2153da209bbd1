#pragma once
// The game's own small logging facade: platforms map to outputs in code (Android to toasts, the
// desktop platforms to the engine log); a platform without an entry drops its messages. Nothing
// in the game writes through it today; the advertising providers use the logging package instead.
#include <map>
#include <memory>
#include <string>

#include "engine/platform/platform.h"
#include "game/debug/i_debugger.h"

class UDebug {
  public:
    /// Writes `message` about `context` (may be none) through the current platform's output.
    static void Debug(const std::string& message, const DebugContext& context = DebugContext());
    /// The output of the platform the game runs on, or none when it has no entry (or no engine runs).
    static IDebugger* CurrentDebugger();

  private:
    /// Filled on first use.
    static const std::map<engine::RuntimePlatform, std::unique_ptr<IDebugger>>& PlatformVsDebugger();
};
