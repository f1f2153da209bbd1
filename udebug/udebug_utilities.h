#pragma once
// The logging package's name for the single-instance component it shares with the other packages
// (its toast output is one). One implementation, in foundation/.
#include "foundation/singleton.h"

namespace quillo::qudebug {

template <class T>
using Singleton = quillo::foundation::Singleton<T>;

}  // namespace quillo::qudebug
