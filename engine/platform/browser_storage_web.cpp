#include <emscripten.h>

#include <string>

#include "engine/core/log.h"
#include "engine/platform/browser_storage.h"
#include "engine/store/key_value_store.h"

namespace engine {

namespace {

// The page's side (web/src/pre.js): whether its storage refused the latest load or copy, with
// the browser's reason, and a copy of the folder into IndexedDB (one at a time; a copy asked for
// while one runs follows it).
EM_JS(int, RingfallStorageRefused, (), { return Module.ringfallStorage.refused ? 1 : 0; });
EM_JS(char*, RingfallStorageReason, (), {
    const text = String(Module.ringfallStorage.reason || "unknown reason");
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
EM_JS(void, RingfallStorageCopy, (), { Module.ringfallStorage.copy(); });

std::string Reason() {
    char* text = RingfallStorageReason();
    std::string reason = text;
    free(text);
    return reason;
}

}  // namespace

BrowserStorage::BrowserStorage(KeyValueStore& store) : store_(store), copiedWrites_(store.fileWrites()) {}

void BrowserStorage::BeginFrame() {
    const bool refused = RingfallStorageRefused() != 0;
    if (refused == refused_) return;
    refused_ = refused;
    if (refused) {
        Log::Error("Progress is not being saved: the browser refuses its storage (" + Reason() +
                   "). The game goes on; this run's progress lasts until the page is closed.");
        store_.SetProgressSavedOverride(false);
    } else {
        Log::Info("The browser's storage takes the progress again.");
        store_.SetProgressSavedOverride(std::nullopt);
    }
}

void BrowserStorage::EndFrame() {
    const std::uint64_t writes = store_.fileWrites();
    if (writes == copiedWrites_) return;
    copiedWrites_ = writes;
    RingfallStorageCopy();
}

}  // namespace engine
