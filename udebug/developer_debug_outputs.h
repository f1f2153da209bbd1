#pragma once
// The developer's switch for on-screen debug lines (the game's --debug-toasts flag). While it is
// installed in an engine, the logging facade writes to every output "UDebugSettings" lists for the
// platform, switched on in the asset or not: the toasts that shipped settings keep off (players
// never see the advert networks' debug lines) show again for whoever develops on the device.
//   engine.AddService<quillo::qudebug::DeveloperDebugOutputs>();
#include "engine/core/subsystem.h"

namespace quillo::qudebug {

class DeveloperDebugOutputs final : public engine::Subsystem {};

}  // namespace quillo::qudebug
