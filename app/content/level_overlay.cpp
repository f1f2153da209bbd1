#include "app/content/level_overlay.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/gameplay/level_manager.h"

void LevelOverlay::Update() {
    LevelManager* level = LevelManager::Instance();
    engine::ui::Text* text = label.get();
    if (!level || !text) return;
    if (level->Level() == shownLevel_ && level->Score() == shownScore_) return;
    shownLevel_ = level->Level();
    shownScore_ = level->Score();
    text->SetText("LEVEL " + std::to_string(shownLevel_) + "     " + std::to_string(shownScore_));
}

void BuildLevelOverlay() {
    engine::GameObject& canvasGo = engine::GameObject::Create("Overlay");
    canvasGo.AddComponent<engine::ui::Canvas>();
    canvasGo.AddComponent<engine::ui::RectTransform>();
    engine::GameObject& labelGo = engine::GameObject::Create("Label", &canvasGo.transform());
    auto& rect = labelGo.AddComponent<engine::ui::RectTransform>();
    rect.SetAnchorMin(engine::Vec2(0.f, 1.f));
    rect.SetAnchorMax(engine::Vec2(1.f, 1.f));
    rect.SetPivot(engine::Vec2(0.5f, 1.f));
    rect.SetSizeDelta(engine::Vec2(0.f, 140.f));
    rect.SetAnchoredPosition(engine::Vec2(0.f, -60.f));
    auto& text = labelGo.AddComponent<engine::ui::Text>();
    text.fontSize = 64;
    text.SetColor(engine::Color(1.f, 1.f, 1.f, 0.95f));
    canvasGo.AddComponent<LevelOverlay>().label = engine::Ref<engine::ui::Text>(&text);
}
