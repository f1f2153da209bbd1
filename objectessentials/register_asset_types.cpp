#include "objectessentials/register_asset_types.h"

#include "engine/assets/assets.h"
#include "objectessentials/command.h"
#include "objectessentials/event.h"
#include "objectessentials/query.h"
#include "objectessentials/typed_values.h"
#include "objectessentials/values.h"

namespace quillo::objectessentials {

namespace {
void RegisterAll() {
    using namespace scriptable;
    using engine::Assets;
    Assets::RegisterType<BoolValue>("BoolValue");
    Assets::RegisterType<IntValue>("IntValue");
    Assets::RegisterType<FloatValue>("FloatValue");
    Assets::RegisterType<StringValue>("StringValue");
    Assets::RegisterType<LongValue>("LongValue");
    Assets::RegisterType<DoubleValue>("DoubleValue");
    Assets::RegisterType<Vector2Value>("Vector2Value");
    Assets::RegisterType<Vector2IntValue>("Vector2IntValue");
    Assets::RegisterType<Vector3Value>("Vector3Value");
    Assets::RegisterType<Vector3IntValue>("Vector3IntValue");
    Assets::RegisterType<utils::Values>("Values");
    Assets::RegisterType<Event>("Event");
    Assets::RegisterType<Command>("Command");
    Assets::RegisterType<Query>("Query");
}
}  // namespace

void RegisterAssetTypes() {
    // The loader's registry lives as long as the process, so once is enough; the settings that
    // look their asset up on every sound played call this each time. A registration that threw
    // leaves the guard unset, so the next call tries (and reports) again.
    static const bool registered = (RegisterAll(), true);
    (void)registered;
}

}  // namespace quillo::objectessentials
