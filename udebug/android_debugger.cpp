/*
 * Builds the toast output from its asset and shows the messages that Debugger::Debug lets through.
 * The tags that reach WriteDebug have already been filtered, and are empty if the settings leave
 * them out.
 */
#include "udebug/android_debugger.h"

#include <utility>

#include "engine/assets/asset_reader.h"
#include "udebug/toast_message.h"

namespace quillo::qudebug {

std::unique_ptr<AndroidDebugger> AndroidDebugger::FromAsset(const engine::AssetReader& reader) {
    return std::make_unique<AndroidDebugger>(DebuggerSettings::FromAsset(reader.Child("settings")));
}

AndroidDebugger::AndroidDebugger(DebuggerSettings debuggerSettings) {
    settings = std::move(debuggerSettings);
}

void AndroidDebugger::WriteDebug(const std::string& message, const DebugContext& context,
                                 const std::vector<std::string>& tags) {
    ToastMessage::ShowToastOnUiThread(BuildString(message, context, tags));
}

}  // namespace quillo::qudebug
