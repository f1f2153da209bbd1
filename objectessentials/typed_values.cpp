/*
 * Builds the concrete value assets from their JSON. Each FromAsset, generated by the macro below,
 * goes through Build, which makes a default value and hands it to ApplyValueAsset to fill in. The
 * enable hook runs last, once the temporary flag, id and initial value are all in place.
 */
#include "objectessentials/typed_values.h"

#include "engine/assets/asset_reader.h"

namespace quillo::objectessentials::scriptable {

namespace {

// Vector types have their own reader calls; if constexpr discards the other branches, so the
// generic Get is not instantiated for them. T{} is the fallback: zero for numbers, false for bool.
template <class T>
T ReadInitial(const engine::AssetReader& reader) {
    constexpr const char* field = "initialValue";
    if constexpr (std::is_same_v<T, engine::Vec2>) {
        return reader.GetVec2(field, T{});
    } else if constexpr (std::is_same_v<T, engine::IVec2>) {
        return reader.GetIVec2(field, T{});
    } else if constexpr (std::is_same_v<T, engine::Vec3>) {
        return reader.GetVec3(field, T{});
    } else if constexpr (std::is_same_v<T, engine::IVec3>) {
        return reader.GetIVec3(field, T{});
    } else {
        return reader.Get<T>(field, T{});
    }
}

// T is deduced from the Value<T> base of Derived, so one helper serves every datum type.
template <class Derived>
std::unique_ptr<Derived> Build(const engine::AssetReader& reader) {
    auto value = std::make_unique<Derived>();
    ApplyValueAsset(*value, reader);
    return value;
}

}  // namespace

// The body is visible only in this source file, so a new datum type also needs an explicit
// instantiation at the end for callers elsewhere to link.
template <class T>
void ApplyValueAsset(Value<T>& value, const engine::AssetReader& reader) {
    // Read first, because it decides whether the id may be left out.
    value.SetTemp(reader.Get<bool>("isTemp", false));
    if (value.isTemp()) {
        // Without a saved id, a temporary value keeps the one it already has.
        value.SetId(reader.Get<std::string>("id", value.id()));
    } else {
        value.SetId(reader.Get<std::string>("id"));
        if (value.id().empty()) reader.Fail("id", "a persisted value needs a non-empty id");
    }
    value.SetInitialValue(ReadInitial<T>(reader));
    value.OnAssetEnabled();
}

#define QUILLO_VALUE_FROM_ASSET(Name)                                          \
    std::unique_ptr<Name> Name::FromAsset(const engine::AssetReader& reader) { \
        return Build<Name>(reader);                                            \
    }

QUILLO_VALUE_FROM_ASSET(BoolValue)
QUILLO_VALUE_FROM_ASSET(IntValue)
QUILLO_VALUE_FROM_ASSET(FloatValue)
QUILLO_VALUE_FROM_ASSET(StringValue)
QUILLO_VALUE_FROM_ASSET(LongValue)
QUILLO_VALUE_FROM_ASSET(DoubleValue)
QUILLO_VALUE_FROM_ASSET(Vector2Value)
QUILLO_VALUE_FROM_ASSET(Vector2IntValue)
QUILLO_VALUE_FROM_ASSET(Vector3Value)
QUILLO_VALUE_FROM_ASSET(Vector3IntValue)

#undef QUILLO_VALUE_FROM_ASSET

template void ApplyValueAsset(Value<bool>&, const engine::AssetReader&);
template void ApplyValueAsset(Value<int>&, const engine::AssetReader&);
template void ApplyValueAsset(Value<float>&, const engine::AssetReader&);
template void ApplyValueAsset(Value<std::string>&, const engine::AssetReader&);
template void ApplyValueAsset(Value<std::int64_t>&, const engine::AssetReader&);
template void ApplyValueAsset(Value<double>&, const engine::AssetReader&);
template void ApplyValueAsset(Value<engine::Vec2>&, const engine::AssetReader&);
template void ApplyValueAsset(Value<engine::IVec2>&, const engine::AssetReader&);
template void ApplyValueAsset(Value<engine::Vec3>&, const engine::AssetReader&);
template void ApplyValueAsset(Value<engine::IVec3>&, const engine::AssetReader&);

}  // namespace quillo::objectessentials::scriptable
