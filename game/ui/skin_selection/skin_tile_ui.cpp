/*
 * Puts one skin's data onto its tile's widgets and passes a tap on as an event that carries the
 * tile. Each widget reference is checked first, so a tile lacking one still shows the rest.
 * Selection is read back from the marker object itself.
 */
#include "game/ui/skin_selection/skin_tile_ui.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

void SkinTileUI::SetMViewModel(ViewModel value) {
    if (engine::ui::Image* image = _img.get()) image->SetSprite(value.Skin.icon);
    if (engine::GameObject* lock = _lockedEffectGO.get()) lock->SetActive(value.Locked);
    if (engine::ui::Text* level = _unlockLevelTxt.get())
        level->SetText("LEVEL " + std::to_string(value.Skin.lockDetails.minLevel));
    // Moved last, because the lines above still read from it.
    _mViewModel = std::move(value);
}

bool SkinTileUI::Selected() const {
    const engine::GameObject* marker = _selectedEffectGO.get();
    return marker && marker->activeSelf();
}

void SkinTileUI::SetSelected(bool selected) {
    if (engine::GameObject* marker = _selectedEffectGO.get()) marker->SetActive(selected);
}

void SkinTileUI::OnClicked() {
    Clicked.Raise(*this);
}

void SkinTileUI::SetUnlockLevelText(engine::ui::Text& label) {
    _unlockLevelTxt = engine::Ref<engine::ui::Text>(&label);
}
