/*
 * Writes a gain into the tile's label with a leading plus, so 5 reads "+5"; without a label
 * nothing is written.
 */
#include "game/ui/got_score_tile_ui.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/lifetime.h"
#include "engine/ui/text.h"

void GotScoreTileUI::SetScore(int score) {
    if (engine::ui::Text* text = _text.get()) text->SetText("+" + std::to_string(score));
}

void GotScoreTileUI::Show() {
    engine::Destroy(gameObject(), kLifetimeSeconds);
}
