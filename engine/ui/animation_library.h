#pragma once
// Interface animations as data: a settings asset of named controllers, each a set of animation
// states with their tracks and the clock they follow. Panels get their "Show"/"Hide" states from
// here, so how they move is changed in JSON, not in code:
//   {"controllers": [{"name": "PopUp", "updateMode": "UnscaledTime", "states": [
//       {"name": "Show", "tracks": [
//           {"property": "alpha", "from": 0, "to": 1, "duration": 0.2, "ease": "OutQuad"},
//           {"property": "scale", "target": "Card", "from": 0.8, "to": 1, "duration": 0.3, "ease":
//           "OutBack"}]}]}]}
// A track's "property" is "scale" or "alpha" (numbers) or "offset" ([x, y] canvas units); "start"
// (seconds, default 0), "ease" (default "Linear") and "target" (a child path) are optional; a
// state may give "length" (seconds) and "loop". A wrong field fails the whole asset with the file
// and field named.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/settings_asset.h"
#include "engine/ui/animation_state.h"
#include "engine/ui/animator.h"

namespace engine {
class AssetReader;
}

namespace engine::ui {

/// One named set of states and the clock they follow (a panel's "PopUp", "Fade"...).
struct AnimatorController {
    /// The name panels ask for.
    std::string name;
    /// Scaled or unscaled time.
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    /// The states, in file order.
    std::vector<AnimationState> states;
};

/// The asset UI/Animations.json: every controller of the interface.
class AnimationLibrary : public SettingsAsset {
  public:
    /// Reads the controllers; throws AssetError naming the file and field when one is wrong.
    static std::unique_ptr<AnimationLibrary> FromAsset(const AssetReader& reader);

    /// The controller named `name`, or nullptr.
    const AnimatorController* Find(const std::string& name) const;
    /// Gives `animator` the states and clock of controller `name`; false (and a warning naming
    /// it) when there is no such controller.
    bool ApplyTo(Animator& animator, const std::string& name) const;
    /// Every controller, in file order.
    const std::vector<AnimatorController>& controllers() const { return controllers_; }

  private:
    std::vector<AnimatorController> controllers_;
    /// Per controller, its states prepared once for every animator that gets them.
    std::vector<std::vector<std::shared_ptr<const Animator::PreparedState>>> prepared_;
};

}  // namespace engine::ui
