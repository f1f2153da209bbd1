/*
 * Answers a query by passing its argument to the runner set at run time.
 */
#include "objectessentials/query.h"

#include "engine/assets/asset_reader.h"
#include "engine/core/log.h"

namespace quillo::objectessentials::scriptable {

std::unique_ptr<Query> Query::FromAsset(const engine::AssetReader&) {
    return std::make_unique<Query>();
}

std::any Query::Ask(std::any obj) {
    if (!runner_) {
        engine::Log::Warning("No Runner Found For:" + ToString(), this);
        return {};
    }
    // Runs a copy, so a runner that calls SetRunner does not destroy itself mid-call.
    const RunnerFunction runner = runner_;
    return runner(std::move(obj));
}

}  // namespace quillo::objectessentials::scriptable
