#include "udebug/u_debug.h"

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/scene_manager.h"
#include "engine/platform/platform.h"
#include "udebug/developer_debug_outputs.h"
#include "udebug/u_debug_settings.h"

namespace quillo::qudebug {

namespace {

// The facade's class-wide state, for the run (the engine's life) it was chosen in. The run's life
// token is a listener on that engine's own scene-loaded event: it lapses when the engine goes,
// even if the next engine is built at the same address.
struct RunState {
    engine::Subscription run;
    engine::Ref<UDebugSettings> _uDebugSettings;
    std::unique_ptr<IDebugger> _debugger;
};

RunState& State() {
    static RunState state;
    return state;
}

}  // namespace

void UDebug::Debug(const std::string& message, const DebugContext& context,
                   const std::vector<std::string>& tags) {
    if (IDebugger* debugger = CurrentDebugger()) debugger->Debug(message, context, tags);
}

IDebugger* UDebug::CurrentDebugger() {
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) return nullptr;
    RunState& state = State();
    if (!state.run.active()) {
        state._debugger.reset();
        state.run = engine->scenes().sceneLoaded.Subscribe([](const engine::Scene&) {});
        // A missing or broken asset is reported once, here; the run then has no outputs.
        UDebugSettings* settings = UDebugSettings::Default();
        state._uDebugSettings = engine::Ref<UDebugSettings>(settings);
        const engine::Platform* platform = engine->TryService<engine::Platform>();
        const bool developer = engine->TryService<DeveloperDebugOutputs>() != nullptr;
        if (settings && platform) state._debugger = settings->GetDebugger(platform->platform(), developer);
    }
    return state._debugger.get();
}

}  // namespace quillo::qudebug
