#pragma once
// A field naming a typed value by registry key (the default) or by direct reference.
#include <stdexcept>
#include <string>

#include "engine/core/errors.h"
#include "objectessentials/item_field.h"
#include "objectessentials/value.h"
#include "objectessentials/values.h"

namespace quillo::objectessentials::scriptable {

template <class T>
class ValueField : public ItemField<Value<T>, IValue<T>> {
  public:
    using Base = ItemField<Value<T>, IValue<T>>;
    using Base::Base;

    /// The value: the direct reference, or the root group's value under `key` (none with a
    /// warning when absent or of another type); std::out_of_range for an unknown mode.
    IValue<T>* Item() const override {
        switch (this->type) {
            case Base::Type::Scriptable:
                return this->item.get();
            case Base::Type::Key: {
                utils::Values* root = utils::Values::Default();
                return root ? root->template Get<T>(this->key) : nullptr;
            }
        }
        throw std::out_of_range("ValueField type " + std::to_string(static_cast<int>(this->type)) +
                                " is neither Key (0) nor Scriptable (1)");
    }

    /// The resolved value, failing with InvalidOperationError (never a crash) when there is none.
    IValue<T>& Require() const {
        IValue<T>* value = Item();
        if (!value) throw engine::InvalidOperationError("ValueField '" + this->key + "' names no value");
        return *value;
    }

    /// The current datum of the resolved value.
    operator T() const { return Require().Get(); }
};

}  // namespace quillo::objectessentials::scriptable
