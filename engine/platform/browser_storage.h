#pragma once
// The player's progress in a browser: the store's SQLite file lives in emscripten's file system,
// in a folder backed by the page's IndexedDB (IDBFS). The page fills that folder from IndexedDB
// before the game starts; this service copies it back after every frame whose writes reached the
// file, and the page does so again when it is hidden or closed (pagehide, visibilitychange).
//
// A browser that refuses its storage (private modes, a quota, IndexedDB turned off) leaves the
// file in memory only: the game runs on and is told that its progress is not being saved, until a
// later copy succeeds.
#include <cstdint>

#include "engine/core/subsystem.h"

namespace engine {

class KeyValueStore;

/// Keeps the store's folder copied into the browser's storage (browser build only).
class BrowserStorage : public Subsystem {
  public:
    /// `store` is the engine's; its file must lie in the IndexedDB-backed folder.
    explicit BrowserStorage(KeyValueStore& store);

    /// Tells the store what the browser's storage did with the latest copy.
    void BeginFrame() override;
    /// Starts a copy when a write reached the file in this frame.
    void EndFrame() override;

  private:
    KeyValueStore& store_;
    std::uint64_t copiedWrites_ = 0;  ///< The store's fileWrites() when the last copy started.
    bool refused_ = false;            ///< The browser's storage refused the last attempt.
};

}  // namespace engine
