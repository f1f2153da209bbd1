/*
 * Defines the destructor out of line, giving the vtable one home.
 */
#include "engine/assets/settings_asset.h"

namespace engine {

SettingsAsset::~SettingsAsset() = default;

}  // namespace engine
