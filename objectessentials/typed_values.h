#pragma once
// The ten concrete value assets; each only fixes the datum type. Asset JSON:
//   {"type": "BoolValue", "id": "<uuid>", "isTemp": false, "initialValue": true}
// "id" is required unless the value is temporary (a persisted value without a saved id would
// get a new key every run and silently forget its datum). Vectors are written [x, y(, z)].
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "objectessentials/value.h"

namespace engine {
class AssetReader;
}

namespace quillo::objectessentials::scriptable {

/// Applies the saved fields of a value asset and runs its enable hook.
template <class T>
void ApplyValueAsset(Value<T>& value, const engine::AssetReader& reader);

#define QUILLO_VALUE_CLASS(Name, Type)                                             \
    class Name : public Value<Type> {                                              \
      public:                                                                      \
        /** Builds the value from its asset JSON. */                               \
        static std::unique_ptr<Name> FromAsset(const engine::AssetReader& reader); \
    };

QUILLO_VALUE_CLASS(BoolValue, bool)
QUILLO_VALUE_CLASS(IntValue, int)
QUILLO_VALUE_CLASS(FloatValue, float)
QUILLO_VALUE_CLASS(StringValue, std::string)
QUILLO_VALUE_CLASS(LongValue, std::int64_t)
QUILLO_VALUE_CLASS(DoubleValue, double)
QUILLO_VALUE_CLASS(Vector2Value, engine::Vec2)
QUILLO_VALUE_CLASS(Vector2IntValue, engine::IVec2)
QUILLO_VALUE_CLASS(Vector3Value, engine::Vec3)
QUILLO_VALUE_CLASS(Vector3IntValue, engine::IVec3)

#undef QUILLO_VALUE_CLASS

}  // namespace quillo::objectessentials::scriptable
