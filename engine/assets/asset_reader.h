#pragma once
// Typed access to one JSON node of an asset file, remembering the file and the field path so
// every error names both: "Values.json: field 'groups[2].speed': expected a number".
#include <concepts>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"

namespace engine {

/// The value types an asset field can be read as directly.
template <class T>
concept AssetValue = std::same_as<T, bool> || std::same_as<T, int> || std::same_as<T, std::int64_t> ||
    std::same_as<T, float> || std::same_as<T, double> || std::same_as<T, std::string>;

/// The number types an asset field can be read as with a range check.
template <class T>
concept AssetNumber = std::same_as<T, int> || std::same_as<T, std::int64_t> || std::same_as<T, float> ||
    std::same_as<T, double>;

class AssetReader {
  public:
    /// Reads `node` (kept by reference: it must outlive the reader) found at `path` in `file`.
    AssetReader(const nlohmann::json& node, std::string file, std::string path);

    /// True when this node is an object holding `field` (a null value counts as present).
    bool Has(std::string_view field) const;
    /// A required field; throws AssetError naming file and field when missing or of another type.
    template <AssetValue T>
    T Get(std::string_view field) const;
    /// An optional field: `def` when missing; a present field of another type still throws.
    template <AssetValue T>
    T Get(std::string_view field, T def) const;
    /// An optional string field with a literal default.
    std::string Get(std::string_view field, const char* def) const { return Get<std::string>(field, def); }
    /// A required number from `lo` to `hi` (both included); throws AssetError naming file, field
    /// and the range when it lies outside.
    template <AssetNumber T>
    T GetInRange(std::string_view field, T lo, T hi) const;
    /// An optional number from `lo` to `hi`: `def` when missing.
    template <AssetNumber T>
    T GetInRange(std::string_view field, T def, T lo, T hi) const;
    /// This node itself as a value (for arrays of plain values).
    template <AssetValue T>
    T As() const;

    /// The object under `field`; a missing field reads as an empty object, so its optional fields
    /// take their defaults and its required ones fail with the full path.
    AssetReader Child(std::string_view field) const;
    /// Most elements an array read from an asset may have, unless the reader says otherwise: assets
    /// are written by hand, and a runaway list must not eat the memory or the start-up time.
    static constexpr std::size_t kMaxArrayLength = 4096;
    /// The elements of the array under `field`; empty when missing; more than `maxCount` fail.
    std::vector<AssetReader> Array(std::string_view field, std::size_t maxCount = kMaxArrayLength) const;

    /// A colour: [r, g, b] or [r, g, b, a] with channels from 0 to 1, or "#RRGGBB" / "#RRGGBBAA".
    Color GetColor(std::string_view field) const;
    /// An optional colour.
    Color GetColor(std::string_view field, Color def) const;
    /// [x, y] numbers.
    Vec2 GetVec2(std::string_view field) const;
    /// An optional [x, y].
    Vec2 GetVec2(std::string_view field, Vec2 def) const;
    /// [x, y, z] numbers.
    Vec3 GetVec3(std::string_view field) const;
    /// An optional [x, y, z].
    Vec3 GetVec3(std::string_view field, Vec3 def) const;
    /// [x, y] integers.
    IVec2 GetIVec2(std::string_view field) const;
    /// An optional [x, y] of integers.
    IVec2 GetIVec2(std::string_view field, IVec2 def) const;
    /// [x, y, z] integers.
    IVec3 GetIVec3(std::string_view field) const;
    /// An optional [x, y, z] of integers.
    IVec3 GetIVec3(std::string_view field, IVec3 def) const;

    const nlohmann::json& json() const { return *node_; }
    const std::string& file() const { return file_; }
    /// Path of this node inside the file ("" for the top level).
    const std::string& path() const { return path_; }
    /// Path of `field` below this node, as error messages show it.
    std::string FieldPath(std::string_view field) const;
    /// Throws AssetError "<file>: field '<path>.<field>': <what>" (an empty field names this node).
    [[noreturn]] void Fail(std::string_view field, std::string_view what) const;

  private:
    /// The field's node, or nullptr when this node is not an object or lacks the field.
    const nlohmann::json* Find(std::string_view field) const;
    const nlohmann::json& Require(std::string_view field) const;
    AssetReader At(std::string_view field, const nlohmann::json& node) const;

    const nlohmann::json* node_;
    std::string file_;
    std::string path_;
};

}  // namespace engine
