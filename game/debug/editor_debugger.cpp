/*
 * Hands the message and its context object to the engine log.
 */
#include "game/debug/editor_debugger.h"

#include "engine/core/log.h"

void EditorDebugger::Debug(const std::string& message, const DebugContext& context) {
    engine::Log::Info(message, context.get());
}
