#pragma once
// Show/hide panels under one canvas of a headless engine (540×960 window, half the reference
// canvas), with helpers that build a panel with or without an animator and record what it does.
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/render/screen.h"
#include "engine/ui/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "game/shell/show_hidable.h"
#include "tests/support/headless_fixture.h"

namespace ui_test {

/// A panel that records its completion hooks into a shared list.
class ProbePanel : public ShowHidable {
  public:
    std::vector<std::string>* calls = nullptr;

  protected:
    void OnShowCompleted() override {
        if (calls) calls->push_back("OnShowCompleted");
    }
    void OnHideCompleted() override {
        if (calls) calls->push_back("OnHideCompleted");
    }
};

class PanelTest : public testing_support::HeadlessTest {
  protected:
    /// Lengths of the animator states, seconds (30 and 18 frames at 60 fps).
    static constexpr float kShowSeconds = 0.5f;
    static constexpr float kHideSeconds = 0.3f;

    void InstallServices(engine::Engine& e) override {
        HeadlessTest::InstallServices(e);
        engine::InstallInput(e);
    }
    void SetUp() override {
        HeadlessTest::SetUp();
        engine::Screen::SetSize(540, 960);
        canvasObject = &engine::GameObject::Create("Canvas");
        canvasObject->AddComponent<engine::ui::Canvas>();
        canvasObject->AddComponent<engine::ui::RectTransform>();
        RunFrames(1);
    }

    /// A hidden panel named `name` covering the canvas; with `animated`, an animator whose "Show"
    /// and "Hide" states last kShowSeconds and kHideSeconds.
    template <class P = ProbePanel>
    P& MakePanel(const std::string& name, bool animated, engine::GameObject* parent = nullptr) {
        engine::GameObject& go =
            engine::GameObject::Create(name, &(parent ? *parent : *canvasObject).transform());
        go.AddComponent<engine::ui::RectTransform>().StretchToParent();
        go.AddComponent<engine::ui::CanvasGroup>();
        engine::ui::Animator* animator = nullptr;
        if (animated) {
            animator = &go.AddComponent<engine::ui::Animator>();
            animator->AddState(
                {"Show", 0.f, false, {engine::ui::AnimationTrack::Alpha(0.f, 1.f, kShowSeconds)}});
            animator->AddState(
                {"Hide", 0.f, false, {engine::ui::AnimationTrack::Alpha(1.f, 0.f, kHideSeconds)}});
        }
        P& panel = go.AddComponent<P>();
        panel.anim = animator;
        go.SetActive(false);
        return panel;
    }

    /// Records ShowStateChanged ("showing"/"hidden") and state changes ("-> Show") of a panel.
    struct Events {
        std::vector<std::string> list;
        engine::SubscriptionSet subs;
        explicit Events(ShowHidable& panel) {
            subs += panel.ShowStateChanged.Subscribe(
                [this](IShowHideable&, bool showing) { list.push_back(showing ? "showing" : "hidden"); });
            subs += panel.CurrentShowStateChanged.Subscribe([this](ShowHidable&, ShowState state) {
                list.push_back(std::string("-> ") + quillo::foundation::ToString(state));
            });
        }
        std::vector<std::string> Take() { return std::exchange(list, {}); }
    };

    static std::uint64_t Frame() { return engine::Time::frameCount(); }

    engine::GameObject* canvasObject = nullptr;
};

}  // namespace ui_test
