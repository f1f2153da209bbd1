#include "objectessentials/pref_manager.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace quillo::objectessentials::scriptable {

namespace {

using nlohmann::json;

/// The parsed object, or null when `text` is not a JSON object.
json ParseObject(const std::string& text) {
    json parsed = json::parse(text, nullptr, false);
    return parsed.is_object() ? parsed : json();
}

std::optional<float> FloatMember(const json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end() || !it->is_number()) return std::nullopt;
    return it->get<float>();
}

std::optional<int> IntMember(const json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end() || !it->is_number_integer()) return std::nullopt;
    const auto value = it->get<std::int64_t>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace

std::string ToJsonText(std::int64_t value) {
    return json{{"value", value}}.dump();
}
std::string ToJsonText(double value) {
    return json{{"value", value}}.dump();
}
std::string ToJsonText(const engine::Vec2& value) {
    return json{{"x", value.x}, {"y", value.y}}.dump();
}
std::string ToJsonText(const engine::IVec2& value) {
    return json{{"x", value.x}, {"y", value.y}}.dump();
}
std::string ToJsonText(const engine::Vec3& value) {
    return json{{"x", value.x}, {"y", value.y}, {"z", value.z}}.dump();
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
    if (it == object.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

template <>
std::optional<engine::Vec2> FromJsonText<engine::Vec2>(const std::string& text) {
    const json object = ParseObject(text);
    const auto x = FloatMember(object, "x"), y = FloatMember(object, "y");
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
