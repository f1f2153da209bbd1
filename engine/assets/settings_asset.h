#pragma once
// Base of every settings asset: an engine object built once from a JSON file and shared by every
// caller that loads it by name. Its object name is the full asset name ("ValueGroups/Values").
#include "engine/core/object.h"

namespace engine {

class SettingsAsset : public Object {
  public:
    using Object::Object;
    ~SettingsAsset() override;
};

}  // namespace engine
