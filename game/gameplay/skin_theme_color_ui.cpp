/*
 * Looks up one theme colour by key and paints it on the text and the image of its object,
 * whichever exist; a LevelManager must exist by Start, or UpdateColor throws.
 */
#include "game/gameplay/skin_theme_color_ui.h"

#include "engine/core/errors.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/gameplay/level_manager.h"

void SkinThemeColorUI::Start() {
    _text = gameObject().GetComponent<engine::ui::Text>();
    _image = gameObject().GetComponent<engine::ui::Image>();
    UpdateColor();
}

void SkinThemeColorUI::UpdateColor() {
    LevelManager* level = LevelManager::Instance();
    if (!level) throw engine::InvalidOperationError("A themed interface element needs a level flow.");
    const Theme& theme = level->Theme();
    if (!theme.colors.HasKey(_key)) return;
    engine::Color c = theme.colors.GetColorForKey(_key);
    if (_text) {
        engine::Color t = c;
        // Keeps the element's own alpha, so a half-transparent text stays so under an opaque theme
        // colour.
        if (_keepAlpha) t.a = _text->color().a;
        _text->SetColor(t);
    }
    if (_image) {
        engine::Color i = c;
        if (_keepAlpha) i.a = _image->color().a;
        _image->SetColor(i);
    }
}
