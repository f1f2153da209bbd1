#pragma once
// The value registry: a tree of value-group assets rooted at "ValueGroups/Values". Each group
// lists its own key/value entries and its sub-groups; a lookup cache over the group's whole
// subtree is built at the first lookup and kept for the life of the asset.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/settings_asset.h"
#include "engine/core/ref.h"
#include "objectessentials/generator.h"
#include "objectessentials/value.h"

namespace engine {
class AssetReader;
}

namespace quillo::objectessentials::scriptable::utils {

/// One registry entry, copied by value.
struct KeyAndValue {
    std::string key;
    engine::Ref<Value<>> value;
};

class Values : public engine::SettingsAsset {
  public:
    static constexpr const char* DEFAULT_FOLDER_PATH = "ValueGroups";
    static constexpr const char* CHILDREN_FIELD = "children";
    static constexpr const char* KEY_VALUE_FIELD = "items";

    using engine::SettingsAsset::SettingsAsset;

    /// A group from its JSON: {"type": "Values", "children": ["<group asset>", ...],
    /// "items": [{"key": "MUSIC", "value": "<value asset>"}, ...]}. An entry whose value asset is
    /// missing or broken is left out with an error naming that file; the group keeps the rest.
    static std::unique_ptr<Values> FromAsset(const engine::AssetReader& reader);

    /// The root group "ValueGroups/Values", loaded at first use (retried while it fails).
    static Values* Default();

    /// The value registered under `key` in this group's subtree; a warning and none when absent.
    IValue<>* operator[](const std::string& key);
    /// The value under `key` when it holds a T; none, without a further warning, otherwise.
    template <class T>
    IValue<T>* Get(const std::string& key) {
        return dynamic_cast<IValue<T>*>((*this)[key]);
    }

    /// The entries depth first: this group's own items, then each child's whole enumeration.
    extensions::LazySequence<KeyAndValue> Enumerate() const;
    auto begin() const { return Enumerate().begin(); }
    auto end() const { return extensions::LazySequence<KeyAndValue>::Sentinel{}; }

    std::vector<engine::Ref<Values>> children;
    std::vector<KeyAndValue> items;

  private:
    static extensions::Generator<KeyAndValue> Walk(engine::Ref<const Values> group);
    void CacheIfNotAlready();

    std::unordered_map<std::string, engine::Ref<Value<>>> keyVsValueCache_;
};

}  // namespace quillo::objectessentials::scriptable::utils
