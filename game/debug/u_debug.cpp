/*
 * Routes a message to the output registered for the running platform. Every Debug call asks
 * CurrentDebugger again, which reads the platform from the current engine's service and looks it
 * up in a map built once. The message is dropped when there is no engine, no platform service or
 * no entry.
 */
#include "game/debug/u_debug.h"

#include "engine/core/engine.h"
#include "game/debug/android_debugger.h"
#include "game/debug/editor_debugger.h"

// The static map owns the outputs, so pointers taken from it are borrowed and must not be deleted.
const std::map<engine::RuntimePlatform, std::unique_ptr<IDebugger>>& UDebug::PlatformVsDebugger() {
    // The desktop players stand in for the editors, which this engine does not have.
    static const auto _platformVsDebugger = [] {
        std::map<engine::RuntimePlatform, std::unique_ptr<IDebugger>> map;
        map.emplace(engine::RuntimePlatform::Android, std::make_unique<AndroidDebugger>());
        map.emplace(engine::RuntimePlatform::WindowsPlayer, std::make_unique<EditorDebugger>());
        map.emplace(engine::RuntimePlatform::Linux, std::make_unique<EditorDebugger>());
        map.emplace(engine::RuntimePlatform::OSXPlayer, std::make_unique<EditorDebugger>());
        return map;
    }();
    return _platformVsDebugger;
}

IDebugger* UDebug::CurrentDebugger() {
    const engine::Engine* engine = engine::Engine::Current();
    const engine::Platform* platform = engine ? engine->TryService<engine::Platform>() : nullptr;
    if (!platform) return nullptr;
    const auto& map = PlatformVsDebugger();
    const auto it = map.find(platform->platform());
    return it == map.end() ? nullptr : it->second.get();
}

void UDebug::Debug(const std::string& message, const DebugContext& context) {
    if (IDebugger* debugger = CurrentDebugger()) debugger->Debug(message, context);
}
