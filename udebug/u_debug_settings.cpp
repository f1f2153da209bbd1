/*
 * Reads the debuggers listed for each platform from an asset and builds the combined output for
 * one of them. FromAsset resolves debugger names while it reads; GetDebugger later picks the
 * platform's entry and hands plain pointers to a CombinedDebugger. The entries hold references
 * that can read as none, so both list methods test them first.
 */
#include "udebug/u_debug_settings.h"

#include <array>
#include <string>

#include "engine/assets/asset_reader.h"
#include "engine/assets/assets.h"
#include "udebug/register_debugger_types.h"

namespace quillo::qudebug {

namespace {

constexpr std::array kPlatforms{engine::RuntimePlatform::Linux,        engine::RuntimePlatform::WindowsPlayer,
                                engine::RuntimePlatform::OSXPlayer,    engine::RuntimePlatform::Android,
                                engine::RuntimePlatform::IPhonePlayer, engine::RuntimePlatform::WebGLPlayer};

engine::RuntimePlatform ReadPlatform(const engine::AssetReader& entry) {
    const std::string name = entry.Get<std::string>("platform");
    for (engine::RuntimePlatform platform : kPlatforms) {
        // The runtime platform's own name is tried first; only a name that matches none of these
        // goes to ParseRuntimePlatform.
        if (engine::ToString(platform) == name) return platform;
    }
    if (auto platform = engine::ParseRuntimePlatform(name)) return *platform;
    entry.Fail("platform", "unknown runtime platform '" + name + "'");
}

}  // namespace

std::vector<Debugger*> PlatformDebuggers::ActiveDebuggers() const {
    std::vector<Debugger*> active;
    for (const auto& entry : debuggers) {
        if (entry.active && entry.debugger) active.push_back(entry.debugger.get());
    }
    return active;
}

std::vector<Debugger*> PlatformDebuggers::ListedDebuggers() const {
    std::vector<Debugger*> listed;
    for (const auto& entry : debuggers) {
        if (entry.debugger) listed.push_back(entry.debugger.get());
    }
    return listed;
}

std::unique_ptr<UDebugSettings> UDebugSettings::FromAsset(const engine::AssetReader& reader) {
    // The debuggers loaded below are found by their registered type names, so registration comes
    // first; repeating it does nothing.
    RegisterDebuggerTypes();
    auto settings = std::make_unique<UDebugSettings>();
    engine::Assets& assets = engine::Engine::Get().Service<engine::Assets>();
    for (const auto& entry : reader.Array("_debuggers")) {
        PlatformDebuggers platform;
        platform.platform = ReadPlatform(entry);
        for (const auto& item : entry.Array("debuggers")) {
            DebuggerAndActive debugger;
            debugger.debugger =
                engine::Ref<Debugger>(assets.Load<Debugger>(item.Get<std::string>("debugger")));
            // Left out, the flag counts as false: the debugger is still loaded, but
            // ActiveDebuggers skips it.
            debugger.active = item.Get<bool>("active", false);
            platform.debuggers.push_back(std::move(debugger));
        }
        settings->_debuggers.push_back(std::move(platform));
    }
    return settings;
}

UDebugSettings* UDebugSettings::Default() {
    RegisterDebuggerTypes();
    return engine::Resources::Load<UDebugSettings>(kAssetName);
}

std::unique_ptr<CombinedDebugger> UDebugSettings::GetDebugger(engine::RuntimePlatform platform,
                                                              bool everyListed) const {
    for (const auto& entry : _debuggers) {
        if (entry.platform != platform) continue;
        const std::vector<Debugger*> active = everyListed ? entry.ListedDebuggers() : entry.ActiveDebuggers();
        // A vector of Debugger pointers does not convert to one of IDebugger pointers, so the list
        // is copied element by element.
        return std::make_unique<CombinedDebugger>(std::vector<IDebugger*>(active.begin(), active.end()));
    }
    return std::make_unique<CombinedDebugger>();
}

}  // namespace quillo::qudebug
