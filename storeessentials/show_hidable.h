#pragma once
// The store package's names for the show/hide panel: one implementation, kept in the advertising
// package's consent sample, which the game and the packages share.
#include "adsmanager/show_hidable.h"

namespace quillo::store {

using ShowState = quillo::ads::sample::ShowState;
using IShowHideable = quillo::ads::sample::IShowHideable;
using ShowHidable = quillo::ads::sample::ShowHidable;

}  // namespace quillo::store
