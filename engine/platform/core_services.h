#pragma once
// The services every run of the engine has, whatever else the host adds.
#include <filesystem>

namespace engine {

class Engine;

/// Adds KeyValueStore (<data dir>/prefs.sqlite3), Assets, Platform, the Android Java bridge
/// (open only on Android) and MainThreadDispatcher, configured from engine.config(); a headless
/// engine's platform records the addresses it is asked to open.
void InstallCoreServices(Engine& engine);

/// The store's file for the data folder `dataDir` (empty: the user's own, see ResolveDataDir).
std::filesystem::path StoreFile(const std::filesystem::path& dataDir);

}  // namespace engine
