#pragma once
// The game's names for the show/hide panel that the packages carry too: one implementation, in
// foundation/, which everything above the engine may use.
#include "foundation/show_hidable.h"

using ShowState = quillo::foundation::ShowState;
using IShowHideable = quillo::foundation::IShowHideable;
using ShowHidable = quillo::foundation::ShowHidable;
