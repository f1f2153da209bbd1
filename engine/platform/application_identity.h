#pragma once
// Who the running application is, as its own configuration says (the settings asset "Application"):
//   {"type": "ApplicationIdentity", "identifier": "com.example.game",
//    "javaPlayerClass": "com.example.engine.Player", "javaActivityClass": "com.example.engine.Activity"}
// The identifier names the application in store addresses; the two Java classes are those the
// emulated Android bridge offers for the running activity. Without the asset every name is empty:
// the bridge then offers no player class and store addresses have no application.
#include <memory>
#include <string>

#include "engine/assets/settings_asset.h"

namespace engine {

class AssetReader;
class Assets;

struct ApplicationNames {
    std::string identifier;         ///< Reverse-domain application id ("com.example.game").
    std::string javaPlayerClass;    ///< The Java class whose static field holds the running activity.
    std::string javaActivityClass;  ///< The running activity's Java class.
};

class ApplicationIdentity : public SettingsAsset {
  public:
    using SettingsAsset::SettingsAsset;
    /// Reads the fields above (each optional, a string); another type is an AssetError naming it.
    static std::unique_ptr<ApplicationIdentity> FromAsset(const AssetReader& reader);
    /// The names of the asset "Application" from `assets`, or empty names when there is none or
    /// it is broken (Assets has said why).
    static ApplicationNames Load(Assets* assets);

    ApplicationNames names;
};

}  // namespace engine
