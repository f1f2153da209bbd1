#pragma once
// One skin on the skin selection panel: its icon, a lock marker while it is locked and a selection
// marker while it is the selected skin. A tap raises Clicked; the panel decides what it means.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "game/skins/player_skins.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

class SkinTileUI : public engine::Component {
  public:
    struct ViewModel {
        PlayerSkin Skin;
        bool Locked = false;
    };

    // Set in scene data.
    engine::Ref<engine::GameObject> _selectedEffectGO;
    engine::Ref<engine::GameObject> _lockedEffectGO;
    engine::Ref<engine::ui::Image> _img;

    /// The label on the lock marker that says from which level the skin is there ("LEVEL 5").
    void SetUnlockLevelText(engine::ui::Text& label);

    /// Raised with the tile when it is tapped.
    engine::Event<SkinTileUI, SkinTileUI&> Clicked;

    bool WantsUpdates() const override { return false; }

    const ViewModel& MViewModel() const { return _mViewModel; }
    /// Shows the skin's icon and the lock marker exactly when locked, and keeps the view model.
    void SetMViewModel(ViewModel value);
    /// Whether the selection marker is on.
    bool Selected() const;
    void SetSelected(bool selected);
    /// Bound to the tile's button: raises Clicked.
    void OnClicked();

  private:
    ViewModel _mViewModel;
    /// May be absent.
    engine::Ref<engine::ui::Text> _unlockLevelTxt;
};
