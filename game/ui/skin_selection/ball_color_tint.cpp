/*
 * Copies the level theme's ball colour to the image on the same object, when enabled and on
 * request, but keeps the image's own alpha.
 */
#include "game/ui/skin_selection/ball_color_tint.h"

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "game/gameplay/level_manager.h"

void BallColorTint::OnEnable() {
    UpdateColor();
}

void BallColorTint::UpdateColor() {
    engine::ui::Image* image = GetComponent<engine::ui::Image>();
    if (!image) return;
    const LevelManager* level = LevelManager::Instance();
    engine::Color c = level ? level->Theme().ballColor : engine::Color::White();
    c.a = image->color().a;
    image->SetColor(c);
}
