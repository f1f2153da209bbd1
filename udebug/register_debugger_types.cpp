/*
 * Ties the type names used in asset files to their classes. UDebugSettings calls this before it
 * loads debuggers, so no separate setup call is needed there.
 */
#include "udebug/register_debugger_types.h"

#include "engine/assets/assets.h"
#include "udebug/android_debugger.h"
#include "udebug/editor_debugger.h"
#include "udebug/u_debug_settings.h"

namespace quillo::qudebug {

void RegisterDebuggerTypes() {
    engine::Assets::RegisterType<UDebugSettings>("UDebugSettings");
    engine::Assets::RegisterType<EditorDebugger>("EditorDebugger");
    engine::Assets::RegisterType<AndroidDebugger>("AndroidDebugger");
}

}  // namespace quillo::qudebug
