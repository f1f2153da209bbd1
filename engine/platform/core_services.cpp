#include "engine/platform/core_services.h"

#include "engine/assets/assets.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/platform/android_java_bridge.h"
#include "engine/platform/application_identity.h"
#include "engine/platform/main_thread_dispatcher.h"
#include "engine/platform/platform.h"
#include "engine/store/key_value_store.h"

namespace engine {

void InstallCoreServices(Engine& engine) {
    const EngineConfig& config = engine.config();
    engine.AddService<KeyValueStore>(StoreFile(config.dataDir));
    Assets& assets = engine.AddService<Assets>(ResolveAssetsDir(config.assetsDir));
    const ApplicationNames names = ApplicationIdentity::Load(&assets);
    Platform& platform = engine.AddService<Platform>(config.platform, names.identifier);
    // Nobody sees a headless run: a browser or store it started would be a stray window.
    platform.SetRecordingURLs(config.headless);
    // Before the dispatcher: the bridge's frame start waits for the Android UI thread.
    engine.AddService<android::AndroidJavaBridge>(platform.platform(), names);
    engine.AddService<MainThreadDispatcher>();
}

std::filesystem::path StoreFile(const std::filesystem::path& dataDir) {
    return ResolveDataDir(dataDir) / "prefs.sqlite3";
}

}  // namespace engine
