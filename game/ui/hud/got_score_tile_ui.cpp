/*
 * Labels one reusable score tile and switches its object on and off; Show only records the
 * deadline, so the owner must compare it with game time and call PutAway.
 */
#include "game/ui/hud/got_score_tile_ui.h"

#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"

void GotScoreTileUI::SetScore(int score) {
    engine::ui::Text* text = _text.get();
    if (!text) return;
    // Formatted into a buffer: g++ 12 at -O3 misreads `"+" + std::to_string(n)` as an oversized copy.
    char label[16];
    // The longest result, "+-2147483648", takes 13 bytes with its terminator.
    std::snprintf(label, sizeof label, "+%d", score);
    text->SetText(label);
}

void GotScoreTileUI::Show() {
    gameObject().SetActive(true);
    hideAt_ = engine::Time::time() + kLifetimeSeconds;
}

bool GotScoreTileUI::putAway() const {
    return !gameObject().activeSelf();
}

void GotScoreTileUI::PutAway() {
    gameObject().SetActive(false);
}
