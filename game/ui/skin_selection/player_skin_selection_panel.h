#pragma once
// The skin selection panel: one tile per catalogue skin, in catalogue order, built the first time
// the panel shows. A tap on an unlocked tile selects its skin (stored at once; the ball changes its
// model in the same frame); a tap on a locked one says in the shared pop-up from which level it
// is there. Lock states are those of the level the panel was built in (each level is a new scene).
#include <memory>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/prefab.h"
#include "engine/core/ref.h"
#include "game/shell/show_hidable.h"
#include "game/ui/skin_selection/skin_panel_builder.h"
#include "game/ui/skin_selection/skin_tile_ui.h"

namespace engine {
class AudioClip;
}
namespace engine::ui {
class Button;
class RectTransform;
}  // namespace engine::ui

class PlayerSkinSelectionPanel : public ShowHidable {
  public:
    /// The back button: the panel's main choice.
    engine::ui::Button* BackButton() const { return _backButton.get(); }
    static constexpr const char* kLockedTitle = "Locked!";

    // Set in scene data.
    engine::Prefab<SkinTileUI> _skinTileUIPrefab;
    engine::Ref<engine::ui::RectTransform> _content;
    /// Heard when a locked tile is tapped.
    std::shared_ptr<engine::AudioClip> _lockedClip;

    /// The tiles, in catalogue order.
    const std::vector<engine::Ref<SkinTileUI>>& Tiles() const { return _tiles; }
    SkinTileUI* SelectedTile() const { return _selectedTile.get(); }
    /// Moves the selection marker to `tile` and stores its skin (the selection event is raised
    /// also when it was selected already).
    void SetSelectedTile(SkinTileUI* tile);
    /// Bound to the back button.
    void OnClickBack();
    /// The pop-up's message for a tile locked until `minLevel`.
    static std::string LockedMessage(int minLevel);

    /// Builds the tiles and selects the stored skin (the catalogue's first when the stored id
    /// names none).
    void Awake() override;

  private:
    friend PlayerSkinSelectionPanel& in_level_ui::BuildSkinPanel(const UiKit&, engine::GameObject&);
    engine::Ref<engine::ui::Button> _backButton;
    void SkinTileUIOnClicked(SkinTileUI& tile);

    std::vector<engine::Ref<SkinTileUI>> _tiles;
    engine::Ref<SkinTileUI> _selectedTile;
    engine::SubscriptionSet tileClicks_;
};
