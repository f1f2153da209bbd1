#pragma once
// Settings assets loaded by name from JSON files under the assets folder and cached: every load
// of a name returns the same object. A file names its concrete type in "type" ({"type":
// "BoolValue", ...}); types register a factory under that name. An asset with no "type" is built
// by the requested class's own FromAsset. The asset's object name is its full asset name
// ("ValueGroups/Values").
#include <concepts>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/assets/asset_reader.h"
#include "engine/assets/settings_asset.h"
#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/subsystem.h"

namespace engine {

/// A settings asset class that can build itself from its JSON.
template <class T>
concept BuildableFromAsset = requires(const AssetReader& reader) {
    { T::FromAsset(reader) } -> std::convertible_to<std::unique_ptr<T>>;
};

class Assets : public Subsystem {
  public:
    using Factory = std::function<std::unique_ptr<SettingsAsset>(const AssetReader&)>;

    /// Serves assets from `root`, the assets/resources folder.
    explicit Assets(std::filesystem::path root);
    ~Assets() override;

    const std::filesystem::path& root() const { return root_; }

    /// The settings asset "<root>/<name>.json", loaded once and cached. A missing or malformed
    /// file, a wrong field, an unknown "type" or an asset that is not a T logs an error naming the
    /// file (and field) and returns nullptr; failures are not cached, so a later call retries.
    /// Called from inside another asset's FromAsset, a failure throws AssetError instead, so the
    /// referring asset fails too (catch it there to make the reference optional).
    template <class T>
    T* Load(const std::string& name);

    /// Registers T under `typeName`, the value of the JSON "type" field; registering the same
    /// pair again is harmless, another type under a taken name throws InvalidOperationError.
    template <BuildableFromAsset T>
    static void RegisterType(const std::string& typeName);

    /// Reads "<root>/<name>.json" for a caller that takes only part of a file whose whole belongs
    /// to another type; nothing is built or cached. `read` gets the top-level node. A missing or
    /// malformed file, or an error thrown by `read`, logs an error naming the file: false then.
    bool Read(const std::string& name, const std::function<void(const AssetReader&)>& read) const;

    /// Path of a non-JSON asset (PNG, WAV) relative to the root.
    std::filesystem::path PathOf(const std::string& relative) const;
    /// True when `name` is in the cache.
    bool IsLoaded(const std::string& name) const { return cache_.count(name) != 0; }

    /// Raised with the asset's name and the error (naming file and field) whenever a load or a
    /// read fails, inside another asset's load too (which may go on without it), so that a host
    /// can treat any broken asset as a failed run.
    Event<Assets, const std::string&, const std::string&> loadFailed;
    /// The first failure loadFailed told of (asset name, error), for a host that listens only once
    /// the services are up; nothing while every load has succeeded.
    const std::optional<std::pair<std::string, std::string>>& firstFailure() const { return firstFailure_; }

  private:
    SettingsAsset* LoadAsset(const std::string& name, const Factory& fallback);
    void ReportWrongType(const std::string& name, const SettingsAsset& asset,
                         const std::type_info& wanted) const;
    /// Logs that `what` ("load", "read") of `name` failed and tells of it (see Told).
    void Failed(const char* what, const std::string& name, const std::string& error) const;
    /// Keeps the first failure and raises loadFailed.
    void Told(const std::string& name, const std::string& error) const;
    static void Register(const std::string& typeName, std::type_index type, Factory factory);

    std::filesystem::path root_;
    std::unordered_map<std::string, std::unique_ptr<SettingsAsset>> cache_;
    std::vector<std::string> loading_;  ///< Names being built, outermost first (cycle guard).
    mutable std::optional<std::pair<std::string, std::string>> firstFailure_;
};

template <class T>
T* Assets::Load(const std::string& name) {
    static_assert(std::is_base_of_v<SettingsAsset, T>, "settings assets derive from SettingsAsset");
    Factory fallback;
    if constexpr (BuildableFromAsset<T>) {
        fallback = [](const AssetReader& reader) -> std::unique_ptr<SettingsAsset> {
            return T::FromAsset(reader);
        };
    }
    SettingsAsset* asset = LoadAsset(name, fallback);
    if (!asset) return nullptr;
    if (T* typed = dynamic_cast<T*>(asset)) return typed;
    ReportWrongType(name, *asset, typeid(T));
    return nullptr;
}

template <BuildableFromAsset T>
void Assets::RegisterType(const std::string& typeName) {
    static_assert(std::is_base_of_v<SettingsAsset, T>, "settings assets derive from SettingsAsset");
    Register(
        typeName, std::type_index(typeid(T)),
        [](const AssetReader& reader) -> std::unique_ptr<SettingsAsset> { return T::FromAsset(reader); });
}

namespace Resources {
/// Loads a settings asset through the running engine's Assets service.
template <class T>
T* Load(const std::string& name) {
    return Engine::Get().Service<Assets>().Load<T>(name);
}
}  // namespace Resources

/// The assets folder: `override` when given, else $RINGFALL_ASSETS, else assets/resources next to
/// the executable, else the source tree's assets/resources.
std::filesystem::path ResolveAssetsDir(const std::filesystem::path& override);

}  // namespace engine
