#pragma once
// Whether the player is asked for advertising consent on the first start, and the privacy-policy
// button of that question.
//   {"enable": true, "privatePolicy": true, "privatePolicyUrl": "https://..."}
#include <string>

namespace engine {
class AssetReader;
}

namespace quillo::ads {

struct ConsentSetting {
    bool enable = false;
    bool privatePolicy = false;
    std::string privatePolicyUrl;

    static ConsentSetting FromAsset(const engine::AssetReader& reader);
};

}  // namespace quillo::ads
