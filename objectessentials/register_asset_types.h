#pragma once

namespace quillo::objectessentials {

/// Registers the package's asset types (the ten values, value groups, events, commands,
/// queries) with the engine's asset loader. Safe to call any number of times.
void RegisterAssetTypes();

}  // namespace quillo::objectessentials
