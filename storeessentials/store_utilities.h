#pragma once
// The store package's names for the small helpers it shares with the other packages: the late call
// and the show/hide panel. One implementation each, in foundation/.
#include "foundation/late_call.h"
#include "foundation/show_hidable.h"

namespace quillo::store {

using LateCall = quillo::foundation::LateCall;
using ShowState = quillo::foundation::ShowState;
using IShowHideable = quillo::foundation::IShowHideable;
using ShowHidable = quillo::foundation::ShowHidable;
using quillo::foundation::ToString;

}  // namespace quillo::store
