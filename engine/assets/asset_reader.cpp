/*
 * Turns JSON nodes into checked C++ values, and throws an AssetError naming the file and the
 * field's path when a value has the wrong kind, size or range. A reader pairs a pointer to one
 * node with the file name and the path that led to it; descending into a field or element makes a
 * new reader with a longer path. Lookups go through Find, conversions through the Read and Parse
 * helpers, and failures through Fail. Getters without a default need the field to be present.
 * Getters with one return it only when the field can't be found, so a present but malformed value
 * still throws.
 */
#include "engine/assets/asset_reader.h"

#include <fmt/format.h>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/errors.h"

namespace engine {

namespace {

// Static because a reader keeps only a pointer to its node: the object Child hands out for a
// missing field must outlive the call.
const nlohmann::json& EmptyObject() {
    static const nlohmann::json empty = nlohmann::json::object();
    return empty;
}

/// The node as an integer within [lo, hi]; integral floats ("3.0") count as integers.
template <class T>
T ReadInteger(const AssetReader& at) {
    const nlohmann::json& node = at.json();
    constexpr auto lo = std::numeric_limits<T>::min();
    constexpr auto hi = std::numeric_limits<T>::max();
    const auto range = [&] { return fmt::format("expected an integer from {} to {}", lo, hi); };
    // Unsigned goes first because is_number_integer() is true for unsigned nodes too, and reading
    // one above the int64 maximum as signed would wrap: 18446744073709551615 would become -1.
    if (node.is_number_unsigned()) {
        const auto value = node.get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(hi)) at.Fail("", range());
        return static_cast<T>(value);
    }
    if (node.is_number_integer()) {
        const auto value = node.get<std::int64_t>();
        if (value < lo || value > hi) at.Fail("", range());
        return static_cast<T>(value);
    }
    // Truncation leaves 3.0 unchanged and turns 3.5 into 3, so only the latter fails here. NaN
    // fails too, as it never equals itself; an infinity passes this test and is stopped by the
    // range check.
    if (node.is_number_float()) {
        const double value = node.get<double>();
        if (std::trunc(value) != value) at.Fail("", "expected an integer, got " + node.dump());
        // hi + 1 is a power of two, so it is exact as a double even where hi is not.
        if (value < static_cast<double>(lo) || !(value < static_cast<double>(hi) + 1.0)) at.Fail("", range());
        // Converting an out-of-range double to an integer is undefined behaviour, so the cast must
        // stay after the range check. For int, 2147483647.0 gets here and 2147483648.0 does not.
        return static_cast<T>(value);
    }
    // Reached by nodes that are not numbers. No return follows because Fail always throws.
    at.Fail("", "expected an integer");
}

template <class T>
T ReadValue(const AssetReader& at) {
    const nlohmann::json& node = at.json();
    if constexpr (std::same_as<T, bool>) {
        if (!node.is_boolean()) at.Fail("", "expected true or false");
        return node.get<bool>();
    } else if constexpr (std::same_as<T, std::string>) {
        if (!node.is_string()) at.Fail("", "expected a string");
        return node.get<std::string>();
    } else if constexpr (std::same_as<T, float> || std::same_as<T, double>) {
        if (!node.is_number()) at.Fail("", "expected a number");
        const double value = node.get<double>();
        // 1e39 fits a double but not a float, so it is refused here before the narrowing cast; a
        // double is returned as read.
        if (std::same_as<T, float> && std::abs(value) > std::numeric_limits<float>::max()) {
            at.Fail("", "number is too large");
        }
        return static_cast<T>(value);
    } else {
        return ReadInteger<T>(at);
    }
}

// Returns -1 for a character that is no hex digit, which ParseColor tests before combining two
// digits.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr const char* kColorForm =
    "expected a colour: [r, g, b], [r, g, b, a] (0 to 1) or \"#RRGGBB\" / \"#RRGGBBAA\"";

Color ParseColor(const AssetReader& at) {
    const nlohmann::json& node = at.json();
    // Alpha starts at 1, so the three-channel forms give an opaque colour.
    float channels[4] = {0.f, 0.f, 0.f, 1.f};
    if (node.is_string()) {
        const std::string text = node.get<std::string>();
        // The length test guards the indexing below: with 7 or 9 characters, i + 1 stays inside
        // the text and c never passes 3. "#FF8000" gives the pairs 255, 128 and 0, hence 1, about
        // 0.502 and 0.
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#') at.Fail("", kColorForm);
        for (std::size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
            const int high = HexDigit(text[i]);
            const int low = HexDigit(text[i + 1]);
            if (high < 0 || low < 0) at.Fail("", kColorForm);
            channels[c] = static_cast<float>(high * 16 + low) / 255.f;
        }
    } else if (node.is_array() && (node.size() == 3 || node.size() == 4)) {
        for (std::size_t i = 0; i < node.size(); ++i) {
            const auto& channel = node[i];
            if (!channel.is_number()) at.Fail("", kColorForm);
            const double value = channel.get<double>();
            // Array channels are not rescaled, so [255, 0, 0] is an error. Written as a negation,
            // the test refuses NaN as well.
            if (!(value >= 0.0 && value <= 1.0)) at.Fail("", kColorForm);
            channels[i] = static_cast<float>(value);
        }
    } else {
        at.Fail("", kColorForm);
    }
    return {channels[0], channels[1], channels[2], channels[3]};
}

// The array must have exactly N elements. Each gets its own reader, so a bad second element of
// "size" is reported as "size[1]" and not as the whole vector.
template <class Vec, class Element, int N>
Vec ParseVector(const AssetReader& at, const char* form) {
    const nlohmann::json& node = at.json();
    if (!node.is_array() || node.size() != N) at.Fail("", form);
    Vec result{};
    for (int i = 0; i < N; ++i) {
        result[i] = ReadValue<Element>(AssetReader(node[static_cast<std::size_t>(i)], at.file(),
                                                   at.path() + "[" + std::to_string(i) + "]"));
    }
    return result;
}

}  // namespace

// The node is not copied: the JSON document must outlive this reader and those derived from it.
AssetReader::AssetReader(const nlohmann::json& node, std::string file, std::string path)
    : node_(&node), file_(std::move(file)), path_(std::move(path)) {}

// An empty field means the node itself, and an empty path the root. Path "levels[2]" with field
// "size" gives "levels[2].size".
std::string AssetReader::FieldPath(std::string_view field) const {
    if (field.empty()) return path_;
    if (path_.empty()) return std::string(field);
    return path_ + "." + std::string(field);
}

// Never returns normally; callers depend on that and carry on as if the checked condition held. At
// the root with no field, the message leaves out the field part.
void AssetReader::Fail(std::string_view field, std::string_view what) const {
    const std::string where = FieldPath(field);
    if (where.empty()) throw AssetError(file_ + ": " + std::string(what));
    throw AssetError(file_ + ": field '" + where + "': " + std::string(what));
}

// Gives null both for an absent field and for a node that is not an object; Require and Child tell
// the two apart. A field holding JSON null counts as found.
const nlohmann::json* AssetReader::Find(std::string_view field) const {
    if (!node_->is_object()) return nullptr;
    const auto it = node_->find(field);
    return it == node_->end() ? nullptr : &*it;
}

// The object check comes first so that a node of the wrong kind is reported under its own path,
// not as a missing field.
const nlohmann::json& AssetReader::Require(std::string_view field) const {
    if (!node_->is_object()) Fail("", "expected an object");
    const nlohmann::json* found = Find(field);
    if (!found) Fail(field, "required field is missing");
    return *found;
}

AssetReader AssetReader::At(std::string_view field, const nlohmann::json& node) const {
    return AssetReader(node, file_, FieldPath(field));
}

bool AssetReader::Has(std::string_view field) const {
    return Find(field) != nullptr;
}

template <AssetValue T>
T AssetReader::Get(std::string_view field) const {
    return ReadValue<T>(At(field, Require(field)));
}

template <AssetValue T>
T AssetReader::Get(std::string_view field, T def) const {
    const nlohmann::json* found = Find(field);
    return found ? ReadValue<T>(At(field, *found)) : def;
}

// Reads the node itself, which suits elements returned by Array, as they have no field name.
template <AssetValue T>
T AssetReader::As() const {
    return ReadValue<T>(*this);
}

template <AssetNumber T>
T AssetReader::GetInRange(std::string_view field, T lo, T hi) const {
    const T value = Get<T>(field);
    // Both bounds are allowed, and the negated form also rejects NaN.
    if (!(value >= lo && value <= hi))
        Fail(field, fmt::format("expected a number from {} to {}, got {}", lo, hi, value));
    return value;
}

// The default is returned without being checked against lo and hi.
template <AssetNumber T>
T AssetReader::GetInRange(std::string_view field, T def, T lo, T hi) const {
    return Has(field) ? GetInRange<T>(field, lo, hi) : def;
}

// The template bodies live in this source file, so other files can link only to the types
// instantiated here; a new number type needs its own lines.
template int AssetReader::GetInRange<int>(std::string_view, int, int) const;
template int AssetReader::GetInRange<int>(std::string_view, int, int, int) const;
template std::int64_t AssetReader::GetInRange<std::int64_t>(std::string_view, std::int64_t,
                                                            std::int64_t) const;
template std::int64_t AssetReader::GetInRange<std::int64_t>(std::string_view, std::int64_t, std::int64_t,
                                                            std::int64_t) const;
template float AssetReader::GetInRange<float>(std::string_view, float, float) const;
template float AssetReader::GetInRange<float>(std::string_view, float, float, float) const;
template double AssetReader::GetInRange<double>(std::string_view, double, double) const;
template double AssetReader::GetInRange<double>(std::string_view, double, double, double) const;

// Does the same for Get, with and without a default, and As: a type missing from the list below
// fails at link time when used elsewhere.
#define RINGFALL_ASSET_VALUE(T)                                \
    template T AssetReader::Get<T>(std::string_view) const;    \
    template T AssetReader::Get<T>(std::string_view, T) const; \
    template T AssetReader::As<T>() const;
RINGFALL_ASSET_VALUE(bool)
RINGFALL_ASSET_VALUE(int)
RINGFALL_ASSET_VALUE(std::int64_t)
RINGFALL_ASSET_VALUE(float)
RINGFALL_ASSET_VALUE(double)
RINGFALL_ASSET_VALUE(std::string)
#undef RINGFALL_ASSET_VALUE

AssetReader AssetReader::Child(std::string_view field) const {
    // A missing field yields a reader on an empty object, so optional fields below it take their
    // defaults, while a required one fails with its full path, such as "camera.size". A present
    // field that is not an object, null included, is an error.
    const nlohmann::json* found = Find(field);
    if (!found) {
        if (!node_->is_object()) Fail("", "expected an object");
        return At(field, EmptyObject());
    }
    if (!found->is_object()) Fail(field, "expected an object");
    return At(field, *found);
}

std::vector<AssetReader> AssetReader::Array(std::string_view field, std::size_t maxCount) const {
    const nlohmann::json* found = Find(field);
    if (!found) return {};
    if (!found->is_array()) Fail(field, "expected an array");
    // Checked before the reserve, so an oversized list is refused before readers are allocated for
    // it.
    if (found->size() > maxCount) {
        Fail(field, fmt::format("expected at most {} elements, got {}", maxCount, found->size()));
    }
    std::vector<AssetReader> elements;
    elements.reserve(found->size());
    const std::string base = FieldPath(field);
    for (std::size_t i = 0; i < found->size(); ++i) {
        // Elements are not checked for kind here; that happens when each reader is used.
        elements.emplace_back((*found)[i], file_, base + "[" + std::to_string(i) + "]");
    }
    return elements;
}

Color AssetReader::GetColor(std::string_view field) const {
    return ParseColor(At(field, Require(field)));
}
Color AssetReader::GetColor(std::string_view field, Color def) const {
    const nlohmann::json* found = Find(field);
    return found ? ParseColor(At(field, *found)) : def;
}

namespace {
constexpr const char* kVec2 = "expected [x, y] numbers";
constexpr const char* kVec3 = "expected [x, y, z] numbers";
constexpr const char* kIVec2 = "expected [x, y] integers";
constexpr const char* kIVec3 = "expected [x, y, z] integers";
}  // namespace

Vec2 AssetReader::GetVec2(std::string_view field) const {
    return ParseVector<Vec2, float, 2>(At(field, Require(field)), kVec2);
}
Vec2 AssetReader::GetVec2(std::string_view field, Vec2 def) const {
    const nlohmann::json* found = Find(field);
    return found ? ParseVector<Vec2, float, 2>(At(field, *found), kVec2) : def;
}
Vec3 AssetReader::GetVec3(std::string_view field) const {
    return ParseVector<Vec3, float, 3>(At(field, Require(field)), kVec3);
}
Vec3 AssetReader::GetVec3(std::string_view field, Vec3 def) const {
    const nlohmann::json* found = Find(field);
    return found ? ParseVector<Vec3, float, 3>(At(field, *found), kVec3) : def;
}
// Elements go through ReadInteger, so [2.0, 3] is accepted and [2.5, 3] fails at element 0.
IVec2 AssetReader::GetIVec2(std::string_view field) const {
    return ParseVector<IVec2, int, 2>(At(field, Require(field)), kIVec2);
}
IVec2 AssetReader::GetIVec2(std::string_view field, IVec2 def) const {
    const nlohmann::json* found = Find(field);
    return found ? ParseVector<IVec2, int, 2>(At(field, *found), kIVec2) : def;
}
IVec3 AssetReader::GetIVec3(std::string_view field) const {
    return ParseVector<IVec3, int, 3>(At(field, Require(field)), kIVec3);
}
IVec3 AssetReader::GetIVec3(std::string_view field, IVec3 def) const {
    const nlohmann::json* found = Find(field);
    return found ? ParseVector<IVec3, int, 3>(At(field, *found), kIVec3) : def;
}

}  // namespace engine
