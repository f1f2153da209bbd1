#pragma once
// The game's names for the show/hide panel: one implementation, kept in the advertising package
// with its consent sample (as the late call is), which everything above the engine may use.
#include "adsmanager/show_hidable.h"

using ShowState = quillo::ads::sample::ShowState;
using IShowHideable = quillo::ads::sample::IShowHideable;
using ShowHidable = quillo::ads::sample::ShowHidable;
