#include "engine/platform/application_identity.h"

#include <filesystem>

#include "engine/assets/asset_reader.h"
#include "engine/assets/assets.h"

namespace engine {

std::unique_ptr<ApplicationIdentity> ApplicationIdentity::FromAsset(const AssetReader& reader) {
    auto identity = std::make_unique<ApplicationIdentity>();
    identity->names.identifier = reader.Get("identifier", "");
    identity->names.javaPlayerClass = reader.Get("javaPlayerClass", "");
    identity->names.javaActivityClass = reader.Get("javaActivityClass", "");
    return identity;
}

ApplicationNames ApplicationIdentity::Load(Assets* assets) {
    // An engine without an application (a tool, a test with assets of its own) has no such file;
    // only a file that is there and broken is worth an error.
    if (!assets || !std::filesystem::exists(assets->PathOf("Application.json"))) return {};
    Assets::RegisterType<ApplicationIdentity>("ApplicationIdentity");
    const ApplicationIdentity* identity = assets->Load<ApplicationIdentity>("Application");
    return identity ? identity->names : ApplicationNames{};
}

}  // namespace engine
