#include "objectessentials/command.h"

#include "engine/assets/asset_reader.h"

namespace quillo::objectessentials::scriptable {

std::unique_ptr<Command> Command::FromAsset(const engine::AssetReader&) {
    return std::make_unique<Command>();
}

void Command::Execute() {
    // A copy: the action may replace itself while it runs.
    const ActionHandler action = action_;
    if (action) action(*this);
}

void Command::Execute(std::any args) {
    argsValue_ = std::move(args);
    Execute();
}

}  // namespace quillo::objectessentials::scriptable
