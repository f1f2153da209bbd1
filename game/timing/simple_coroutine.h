#pragma once
// The game's name for the advertising package's SimpleCoroutine: one behaviour, written once in
// the package (which may not use the game), so the two can never drift apart. The package's
// four extra routines come along; the game simply does not call them.
#include "adsmanager/simple_coroutine.h"

using SimpleCoroutine = quillo::ads::SimpleCoroutine;
