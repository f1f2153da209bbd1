#pragma once
// The game's name for the late call that the packages carry too: one implementation, in
// foundation/, which everything above the engine may use.
#include "foundation/late_call.h"

using LateCall = quillo::foundation::LateCall;
