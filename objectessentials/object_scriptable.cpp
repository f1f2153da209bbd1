/*
 * Defines the item base's virtual destructor out of line.
 */
#include "objectessentials/object_scriptable.h"

namespace quillo::objectessentials::scriptable {

ObjectScriptable::~ObjectScriptable() = default;

}  // namespace quillo::objectessentials::scriptable
