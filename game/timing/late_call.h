#pragma once
// The game's name for the late call that the packages carry: one implementation, kept in the
// advertising package with its consent sample, which everything above the engine may use.
#include "adsmanager/late_call.h"

using LateCall = quillo::ads::sample::LateCall;
