/*
 * Turns values into JSON object text for the key-value store and back, for the types PrefManager
 * does not store natively. ToJsonText writes through Number, and the FromJsonText specializations
 * parse with ParseObject and pick members by name. Both sides must agree on those names: scalars
 * sit under "value", vectors under "x", "y" and "z". Malformed text or a missing member reads as
 * nothing, which PrefManager::Get answers with the caller's default.
 */
#include "objectessentials/pref_manager.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace quillo::objectessentials::scriptable {

namespace {

using nlohmann::json;

// JSON has no infinities or NaN (a plain dump writes them as null, which reads back as nothing):
// they are stored as these strings, as JavaScript spells them. Finite numbers stay numbers.
constexpr const char* kInfinity = "Infinity";
constexpr const char* kNegativeInfinity = "-Infinity";
constexpr const char* kNaN = "NaN";

// A finite value becomes a JSON number, any other one of the strings above. The library widens a
// float to double, so 0.1f is written as 0.10000000149011612 and narrows back to exactly 0.1f.
template <class F>
json Number(F value) {
    if (std::isfinite(value)) return json(value);
    if (std::isnan(value)) return kNaN;
    // Only the infinities get this far, so the sign alone tells them apart.
    return value > 0 ? kInfinity : kNegativeInfinity;
}

/// A number, or one of the strings Number() writes for the non-finite ones.
std::optional<double> ReadNumber(const json& node) {
    if (node.is_number()) return node.get<double>();
    if (!node.is_string()) return std::nullopt;
    const auto& text = node.get_ref<const std::string&>();
    if (text == kInfinity) return std::numeric_limits<double>::infinity();
    if (text == kNegativeInfinity) return -std::numeric_limits<double>::infinity();
    if (text == kNaN) return std::numeric_limits<double>::quiet_NaN();
    return std::nullopt;
}

/// The parsed object, or null when `text` is not a JSON object.
json ParseObject(const std::string& text) {
    // The false argument turns exceptions off: malformed text gives a discarded value, which is
    // not an object and so becomes null below.
    json parsed = json::parse(text, nullptr, false);
    return parsed.is_object() ? parsed : json();
}

// A null `object` is fine here: find gives end() for anything but an object, so the vector readers
// need no is_object check.
std::optional<float> FloatMember(const json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end()) return std::nullopt;
    if (it->is_number()) return it->get<float>();
    const auto number = ReadNumber(*it);
    if (!number) return std::nullopt;
    return static_cast<float>(*number);
}

std::optional<int> IntMember(const json& object, const char* name) {
    const auto it = object.find(name);
    // A number written as 2.0 parses as floating point, so it is refused rather than truncated.
    if (it == object.end() || !it->is_number_integer()) return std::nullopt;
    const auto value = it->get<std::int64_t>();
    // 2147483648, one past the largest 32-bit int, gives nothing instead of a narrowed value.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace

std::string ToJsonText(std::int64_t value) {
    return json{{"value", value}}.dump();
}
std::string ToJsonText(double value) {
    return json{{"value", Number(value)}}.dump();
}
std::string ToJsonText(const engine::Vec2& value) {
    return json{{"x", Number(value.x)}, {"y", Number(value.y)}}.dump();
}
std::string ToJsonText(const engine::IVec2& value) {
    return json{{"x", value.x}, {"y", value.y}}.dump();
}
std::string ToJsonText(const engine::Vec3& value) {
    return json{{"x", Number(value.x)}, {"y", Number(value.y)}, {"z", Number(value.z)}}.dump();
}
std::string ToJsonText(const engine::IVec3& value) {
    return json{{"x", value.x}, {"y", value.y}, {"z", value.z}}.dump();
}

template <>
std::optional<std::int64_t> FromJsonText<std::int64_t>(const std::string& text) {
    const json object = ParseObject(text);
    if (!object.is_object()) return std::nullopt;
    const auto it = object.find("value");
    if (it == object.end() || !it->is_number_integer()) return std::nullopt;
    // The parser keeps non-negative integers as unsigned, so the upper bound is tested before the
    // signed read: 9223372036854775808 gives nothing instead of wrapping to a negative number.
    if (it->is_number_unsigned() &&
        it->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return std::nullopt;
    }
    return it->get<std::int64_t>();
}

template <>
std::optional<double> FromJsonText<double>(const std::string& text) {
    const json object = ParseObject(text);
    if (!object.is_object()) return std::nullopt;
    const auto it = object.find("value");
    if (it == object.end()) return std::nullopt;
    return ReadNumber(*it);
}

template <>
std::optional<engine::Vec2> FromJsonText<engine::Vec2>(const std::string& text) {
    const json object = ParseObject(text);
    const auto x = FloatMember(object, "x"), y = FloatMember(object, "y");
    // A partial vector is refused whole: {"x":1} gives nothing, not a y of 0.
    if (!x || !y) return std::nullopt;
    return engine::Vec2(*x, *y);
}

template <>
std::optional<engine::IVec2> FromJsonText<engine::IVec2>(const std::string& text) {
    const json object = ParseObject(text);
    const auto x = IntMember(object, "x"), y = IntMember(object, "y");
    if (!x || !y) return std::nullopt;
    return engine::IVec2(*x, *y);
}

template <>
std::optional<engine::Vec3> FromJsonText<engine::Vec3>(const std::string& text) {
    const json object = ParseObject(text);
    const auto x = FloatMember(object, "x"), y = FloatMember(object, "y"), z = FloatMember(object, "z");
    if (!x || !y || !z) return std::nullopt;
    return engine::Vec3(*x, *y, *z);
}

template <>
std::optional<engine::IVec3> FromJsonText<engine::IVec3>(const std::string& text) {
    const json object = ParseObject(text);
    const auto x = IntMember(object, "x"), y = IntMember(object, "y"), z = IntMember(object, "z");
    if (!x || !y || !z) return std::nullopt;
    return engine::IVec3(*x, *y, *z);
}

}  // namespace quillo::objectessentials::scriptable
