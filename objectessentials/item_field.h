#pragma once
// A field naming an item either by registry key or by a direct reference, resolved at every use.
#include <cstdint>
#include <string>

#include "engine/core/ref.h"

namespace quillo::objectessentials::scriptable {

template <class TItem, class TInterfaceItem>
class ItemField {
  public:
    enum class Type : std::int32_t {
        Key = 0,         ///< Find the item through the registry by `key`.
        Scriptable = 1,  ///< Use `item` directly.
    };

    ItemField() = default;
    /// A field in key mode naming `name`.
    explicit ItemField(std::string name) : key(std::move(name)) {}
    virtual ~ItemField() = default;

    /// The resolved item, or none.
    virtual TInterfaceItem* Item() const = 0;

    // Scene data may replace all three.
    Type type = Type::Key;
    std::string key;
    engine::Ref<TItem> item;
};

}  // namespace quillo::objectessentials::scriptable
