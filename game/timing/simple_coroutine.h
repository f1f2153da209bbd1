#pragma once
// The game's name for the simple coroutine that the advertising package carries too: one
// behaviour, written once in foundation/, so the two can never drift apart. The package's four
// extra routines come along; the game simply does not call them.
#include "foundation/simple_coroutine.h"

using SimpleCoroutine = quillo::foundation::SimpleCoroutine;
