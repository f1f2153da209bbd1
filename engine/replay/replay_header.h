#pragma once
// What a replay starts from: the build that recorded it, the run's seed and flags, the settings
// assets it read, the Screen it started with, and the starting value of every stored key the
// run reads. The engine fills in what it knows; the game says which flags and keys matter.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/replay/frame_record.h"
#include "engine/store/key_value_store.h"

namespace engine::replay {

/// One settings asset file, by its path under the assets folder, and its SHA-256 (hex).
struct AssetDigest {
    std::string path;
    std::string sha256;
    bool operator==(const AssetDigest&) const = default;
};

/// One stored key and the value it held when the run started (none: absent).
struct StoredKey {
    std::string key;
    std::optional<StoredValue> value;
    bool operator==(const StoredKey&) const = default;
};

struct ReplayHeader {
    std::string game;  ///< The recording build, "ringfall 0.1.0".
    std::uint64_t seed = 0;
    int targetFrameRate = 60;
    float fixedDeltaTime = 0.02f;
    /// The flags that shape the run, by name, as the game writes them.
    std::vector<std::pair<std::string, std::string>> flags;
    std::vector<AssetDigest> assets;
    std::vector<StoredKey> store;
    ScreenSize screen;

    /// The value of flag `name`, or nothing.
    std::optional<std::string> Flag(const std::string& name) const;
    bool operator==(const ReplayHeader&) const = default;
};

/// The header as the JSON text of the header block.
std::string EncodeHeader(const ReplayHeader& header);
/// The header a header block holds; throws ReplayError naming the field that is wrong.
ReplayHeader DecodeHeader(const std::string& json);

/// The starting values of `keys` in `store`.
std::vector<StoredKey> SnapshotStore(const KeyValueStore& store, const std::vector<std::string>& keys);
/// Empties `store` and puts the header's values in it.
void RestoreStore(KeyValueStore& store, const std::vector<StoredKey>& keys);

}  // namespace engine::replay
