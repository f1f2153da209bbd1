#pragma once
// The "UDebugSettings" asset: which debuggers each runtime platform writes to.
//   {"type": "UDebugSettings", "_debuggers": [
//      {"platform": "Linux", "debuggers": [{"debugger": "UDebug/EditorDebugger", "active": true}]}]}
// A platform is the runtime platform's name ("Linux", "Android", "IPhonePlayer", ...) or its
// command-line name ("linux", "android", "ios"); a debugger is the name of a Debugger asset.
#include <memory>
#include <vector>

#include "engine/assets/settings_asset.h"
#include "engine/core/ref.h"
#include "engine/platform/platform.h"
#include "udebug/combined_debugger.h"
#include "udebug/debugger.h"

namespace engine {
class AssetReader;
}

namespace quillo::qudebug {

struct DebuggerAndActive {
    engine::Ref<Debugger> debugger;
    bool active = false;
};

struct PlatformDebuggers {
    engine::RuntimePlatform platform = engine::RuntimePlatform::Linux;
    std::vector<DebuggerAndActive> debuggers;
    /// The debuggers of the active entries, in list order.
    std::vector<Debugger*> ActiveDebuggers() const;
    /// The debuggers of every entry, active or not, in list order.
    std::vector<Debugger*> ListedDebuggers() const;
};

class UDebugSettings : public engine::SettingsAsset {
  public:
    static constexpr const char* kAssetName = "UDebugSettings";

    /// Reads the asset; a referenced debugger that fails to load fails the whole asset.
    static std::unique_ptr<UDebugSettings> FromAsset(const engine::AssetReader& reader);
    /// The "UDebugSettings" asset (the same loaded object on every call), or none when it fails.
    static UDebugSettings* Default();

    /// A CombinedDebugger of the active debuggers of the first entry for `platform` (of all its
    /// debuggers, active or not, with `everyListed`); with no entry for it, one with no debuggers
    /// (never none).
    std::unique_ptr<CombinedDebugger> GetDebugger(engine::RuntimePlatform platform,
                                                  bool everyListed = false) const;

    std::vector<PlatformDebuggers> _debuggers;
};

}  // namespace quillo::qudebug
