/*
 * Builds the toast text, testing the context first because its object may be gone.
 */
#include "game/debug/android_debugger.h"

#include "game/shell/toast_message.h"

void AndroidDebugger::Debug(const std::string& message, const DebugContext& context) {
    const engine::Object* object = context.get();
    ToastMessage::ShowToastOnUiThread(object ? message + " - " + object->name() : message);
}
