#pragma once
// Base of the package's shareable settings-asset items (events, commands, queries, values).
#include "engine/assets/settings_asset.h"
#include "objectessentials/object_item.h"

namespace quillo::objectessentials::scriptable {

class ObjectScriptable : public engine::SettingsAsset, public virtual IObjectItem {
  public:
    using engine::SettingsAsset::SettingsAsset;
    ~ObjectScriptable() override;

    /// Returns the item to its freshly built state before a build; nothing to do here.
    virtual void ResetOnBuild() {}
};

}  // namespace quillo::objectessentials::scriptable
