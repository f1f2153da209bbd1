#pragma once
// Conversions of type-erased objects (std::any, the package's "object") to a wanted type.
#include <any>
#include <type_traits>

#include "engine/core/errors.h"

namespace quillo::objectessentials {

/// `value` as a T: none gives T's default, a T gives itself, anything else is InvalidCastError.
template <class T>
T ConvertObject(const std::any& value) {
    if constexpr (std::is_same_v<T, std::any>) {
        return value;
    } else {
        if (!value.has_value()) return T{};
        if (const T* typed = std::any_cast<T>(&value)) return *typed;
        throw engine::InvalidCastError();
    }
}

/// `value` when it holds a T, else T's default (never fails).
template <class T>
T ObjectOrDefault(const std::any& value) {
    if constexpr (std::is_same_v<T, std::any>) {
        return value;
    } else {
        if (const T* typed = std::any_cast<T>(&value)) return *typed;
        return T{};
    }
}

}  // namespace quillo::objectessentials
