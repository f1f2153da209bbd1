/*
 * Passes one call on to a fixed list of borrowed debuggers, each applying its own rules to the
 * message.
 */
#include "udebug/combined_debugger.h"

#include <algorithm>
#include <utility>

namespace quillo::qudebug {

CombinedDebugger::CombinedDebugger(std::vector<IDebugger*> debuggers) : _debuggers(std::move(debuggers)) {
    // Dropping null entries here lets Debug call through each pointer unchecked.
    std::erase(_debuggers, nullptr);
}

void CombinedDebugger::Debug(const std::string& message, const DebugContext& context,
                             const std::vector<std::string>& tags) {
    for (IDebugger* debugger : _debuggers)
        debugger->Debug(message, context, tags);
}

}  // namespace quillo::qudebug
