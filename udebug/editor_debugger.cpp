/*
 * Builds the engine log output from its asset and writes the messages that pass the tag filter in
 * Debugger::Debug.
 */
#include "udebug/editor_debugger.h"

#include <utility>

#include "engine/assets/asset_reader.h"
#include "engine/core/log.h"

namespace quillo::qudebug {

std::unique_ptr<EditorDebugger> EditorDebugger::FromAsset(const engine::AssetReader& reader) {
    return std::make_unique<EditorDebugger>(DebuggerSettings::FromAsset(reader.Child("settings")));
}

EditorDebugger::EditorDebugger(DebuggerSettings debuggerSettings) {
    settings = std::move(debuggerSettings);
}

void EditorDebugger::WriteDebug(const std::string& message, const DebugContext& context,
                                const std::vector<std::string>& tags) {
    // The context is used twice: BuildString puts its name in the text, and the log gets the
    // object itself, or null without a live one.
    engine::Log::Info(BuildString(message, context, tags), context.get());
}

}  // namespace quillo::qudebug
