#pragma once
// The game's part of a replay's header: the flags that shape a run, written from the command
// line of the recorded run and read back into the command line of the replay. The run's own
// outputs (trace, screenshot, frames, window) stay the replay's.
#include <string>
#include <utility>
#include <vector>

#include "app/command_line.h"

namespace engine::replay {
struct ReplayHeader;
}

/// The flags of `options` that shape the run, by name ("autoplay", "levels", "ads", ...).
std::vector<std::pair<std::string, std::string>> ReplayFlags(const AppOptions& options);
/// Puts the recorded flags into `options`; throws engine::replay::ReplayError for a flag this
/// build does not know or a value it cannot read.
void ApplyReplayFlags(const engine::replay::ReplayHeader& header, AppOptions& options);
