#include "engine/platform/core_services.h"

#include "engine/assets/assets.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/platform/android_java_bridge.h"
#include "engine/platform/main_thread_dispatcher.h"
#include "engine/platform/platform.h"
#include "engine/store/key_value_store.h"

namespace engine {

void InstallCoreServices(Engine& engine) {
    const EngineConfig& config = engine.config();
    engine.AddService<KeyValueStore>(ResolveDataDir(config.dataDir) / "prefs.sqlite3");
    engine.AddService<Assets>(ResolveAssetsDir(config.assetsDir));
    Platform& platform = engine.AddService<Platform>(config.platform);
    // Nobody watches a headless run: an address it opens is recorded, never launched.
    if (config.headless) platform.RecordInsteadOfOpening();
    // Before the dispatcher: the bridge's frame start waits for the Android UI thread.
    engine.AddService<android::AndroidJavaBridge>(platform.platform());
    engine.AddService<MainThreadDispatcher>();
}

}  // namespace engine
