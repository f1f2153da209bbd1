#pragma once
// The advertising package's single-instance component (the ads manager is one): the same
// component as the logging package's Singleton<T> (the engine's SingleInstance<T> with the hook
// OnAwake), under this package's name.
#include "udebug/singleton.h"

namespace quillo::ads {

template <class T>
using Singleton = quillo::qudebug::Singleton<T>;

}  // namespace quillo::ads
