#pragma once
// The store package's name for the late call: one implementation, kept in the advertising
// package's consent sample, which the game and the packages share.
#include "adsmanager/late_call.h"

namespace quillo::store {

using LateCall = quillo::ads::sample::LateCall;

}  // namespace quillo::store
