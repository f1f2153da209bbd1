#include "objectessentials/values.h"

#include <stdexcept>

#include "engine/assets/asset_reader.h"
#include "engine/assets/assets.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "objectessentials/register_asset_types.h"

namespace quillo::objectessentials::scriptable::utils {

namespace {
// The root group once loaded; reads as none again when its engine's assets are gone.
engine::Ref<Values> g_default;
}  // namespace

std::unique_ptr<Values> Values::FromAsset(const engine::AssetReader& reader) {
    auto group = std::make_unique<Values>();
    auto& assets = engine::Engine::Get().Service<engine::Assets>();
    for (const auto& child : reader.Array(CHILDREN_FIELD)) {
        // A failed load inside another asset's build throws, so a missing child fails the group.
        group->children.emplace_back(assets.Load<Values>(child.As<std::string>()));
    }
    for (const auto& item : reader.Array(KEY_VALUE_FIELD)) {
        KeyAndValue entry{item.Get<std::string>("key"), nullptr};
        const std::string valueName = item.Get<std::string>("value");
        Value<>* value = nullptr;
        try {
            value = assets.Load<Value<>>(valueName);
        } catch (const engine::AssetError& e) {
            // An asset that loaded but is no value is this group's mistake and fails it. A broken
            // or missing value asset costs only its own entry: the other switches keep working.
            if (assets.IsLoaded(valueName)) throw;
            engine::Log::Error("Value group '" + reader.file() + "' leaves out the key '" + entry.key +
                               "': " + e.what());
            continue;
        }
        if (!value) item.Fail("value", "'" + valueName + "' is not a value asset");
        entry.value = value;
        group->items.push_back(std::move(entry));
    }
    return group;
}

Values* Values::Default() {
    if (!g_default) {
        RegisterAssetTypes();
        g_default = engine::Resources::Load<Values>(std::string(DEFAULT_FOLDER_PATH) + "/Values");
    }
    return g_default.get();
}

extensions::LazySequence<KeyAndValue> Values::Enumerate() const {
    const engine::Ref<const Values> self(this);
    return extensions::LazySequence<KeyAndValue>([self] { return Walk(self); });
}

extensions::Generator<KeyAndValue> Values::Walk(engine::Ref<const Values> group) {
    if (!group) co_return;
    for (const KeyAndValue& item : group->items)
        co_yield item;
    for (const engine::Ref<Values>& child : group->children) {
        const engine::Ref<const Values> next(child.get());
        for (const KeyAndValue& item : next->Enumerate())
            co_yield item;
    }
}

void Values::CacheIfNotAlready() {
    if (!keyVsValueCache_.empty()) return;
    for (const KeyAndValue& entry : Enumerate()) {
        if (!keyVsValueCache_.emplace(entry.key, entry.value).second) {
            throw std::invalid_argument("An item with the same key has already been added. Key: " +
                                        entry.key + " (in the value groups under " + name() + ")");
        }
    }
}

IValue<>* Values::operator[](const std::string& key) {
    CacheIfNotAlready();
    const auto it = keyVsValueCache_.find(key);
    if (it == keyVsValueCache_.end()) {
        engine::Log::Warning("Value Key NotFound:" + key, this);
        return nullptr;
    }
    return it->second.get();
}

}  // namespace quillo::objectessentials::scriptable::utils
