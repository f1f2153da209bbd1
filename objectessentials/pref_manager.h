#pragma once
// The typed adapter between values and the engine's persistent key-value store. Integers,
// strings, floats and booleans (as the integers 1 and 0) are stored natively; every other type is
// stored as a string holding a JSON object text of the datum.
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/store/key_value_store.h"

namespace quillo::objectessentials::scriptable {

/// JSON text of a datum of a non-built-in type ({"value": ...} or one member per component).
/// Infinities and NaN, which JSON numbers cannot hold, are written "Infinity", "-Infinity", "NaN".
std::string ToJsonText(std::int64_t value);
std::string ToJsonText(double value);
std::string ToJsonText(const engine::Vec2& value);
std::string ToJsonText(const engine::IVec2& value);
std::string ToJsonText(const engine::Vec3& value);
std::string ToJsonText(const engine::IVec3& value);

/// The datum a JSON text holds, or nothing when the text is not a valid text of that type.
template <class T>
std::optional<T> FromJsonText(const std::string& text);
template <>
std::optional<std::int64_t> FromJsonText<std::int64_t>(const std::string& text);
template <>
std::optional<double> FromJsonText<double>(const std::string& text);
template <>
std::optional<engine::Vec2> FromJsonText<engine::Vec2>(const std::string& text);
template <>
std::optional<engine::IVec2> FromJsonText<engine::IVec2>(const std::string& text);
template <>
std::optional<engine::Vec3> FromJsonText<engine::Vec3>(const std::string& text);
template <>
std::optional<engine::IVec3> FromJsonText<engine::IVec3>(const std::string& text);

class PrefManager {
  public:
    /// The datum stored under `s`, or `def` when the store lacks it. A stored text that does not
    /// read back as a TJ is reported as a warning and gives `def`; the stored text is kept.
    template <class TJ>
    static TJ Get(const std::string& s, TJ def) {
        if constexpr (IsBuildInType<TJ>()) {
            return GetBuildInValue<TJ>(s, std::move(def));
        } else {
            auto& store = engine::Store();
            if (!store.HasKey(s)) return def;
            const std::string text = store.GetString(s, "");
            if (auto parsed = FromJsonText<TJ>(text)) return *parsed;
            engine::Log::Warning("Stored value under '" + s + "' is not a valid JSON text of its type (\"" +
                                 text + "\"); the initial value is used and the stored text is kept");
            return def;
        }
    }

    /// Stores `value` under `s`.
    template <class TJ>
    static void Set(const std::string& s, const TJ& value) {
        if constexpr (IsBuildInType<TJ>()) {
            SetBuildInValue<TJ>(s, value);
        } else {
            engine::Store().SetString(s, ToJsonText(value));
        }
    }

    /// Removes the key `s` from the store.
    static void Delete(const std::string& s) { engine::Store().DeleteKey(s); }

  private:
    template <class TJ>
    static constexpr bool IsBuildInType() {
        return std::is_same_v<TJ, int> || std::is_same_v<TJ, std::string> || std::is_same_v<TJ, float> ||
               std::is_same_v<TJ, bool>;
    }

    template <class TJ>
    static TJ GetBuildInValue(const std::string& key, TJ def) {
        auto& store = engine::Store();
        if constexpr (std::is_same_v<TJ, int>) {
            return store.GetInt(key, def);
        } else if constexpr (std::is_same_v<TJ, std::string>) {
            return store.GetString(key, def);
        } else if constexpr (std::is_same_v<TJ, float>) {
            return store.GetFloat(key, def);
        } else if constexpr (std::is_same_v<TJ, bool>) {
            return store.GetInt(key, def ? 1 : 0) > 0;
        } else {
            return def;
        }
    }

    template <class TJ>
    static void SetBuildInValue(const std::string& key, const TJ& value) {
        auto& store = engine::Store();
        if constexpr (std::is_same_v<TJ, int>) {
            store.SetInt(key, value);
        } else if constexpr (std::is_same_v<TJ, std::string>) {
            store.SetString(key, value);
        } else if constexpr (std::is_same_v<TJ, float>) {
            store.SetFloat(key, value);
        } else if constexpr (std::is_same_v<TJ, bool>) {
            store.SetInt(key, value ? 1 : 0);
        }
    }
};

}  // namespace quillo::objectessentials::scriptable
