#pragma once
// A headless engine with a 540×960 window (half the canvas reference resolution) and helpers to
// build widgets under one canvas.
#include <string>

#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/headless_fixture.h"

namespace ui_test {

class UiTest : public testing_support::HeadlessTest {
  protected:
    void InstallServices(engine::Engine& e) override {
        HeadlessTest::InstallServices(e);
        engine::InstallInput(e);
    }
    engine::SyntheticInput& pointer() { return engine::CurrentInput().synthetic(); }
    void SetUp() override {
        HeadlessTest::SetUp();
        engine::Screen::SetSize(540, 960);
        canvasObject = &engine::GameObject::Create("Canvas");
        canvas = &canvasObject->AddComponent<engine::ui::Canvas>();
    }
    void TearDown() override {
        HeadlessTest::TearDown();
        engine::Screen::SetSize(540, 960);
    }

    /// A widget under `parent` (the canvas when null) at `anchoredPosition` with `size`.
    engine::ui::RectTransform& Widget(const std::string& name, engine::Vec2 anchoredPosition,
                                      engine::Vec2 size, engine::GameObject* parent = nullptr) {
        auto& go = engine::GameObject::Create(name, &(parent ? parent : canvasObject)->transform());
        auto& rt = go.AddComponent<engine::ui::RectTransform>();
        rt.SetAnchoredPosition(anchoredPosition);
        rt.SetSizeDelta(size);
        return rt;
    }

    engine::GameObject* canvasObject = nullptr;
    engine::ui::Canvas* canvas = nullptr;
};

}  // namespace ui_test
