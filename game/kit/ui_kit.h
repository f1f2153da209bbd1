#pragma once
// Builds interface widgets on the 1080×1920 portrait canvas the same way everywhere: canvases,
// rectangles, labels, rounded cards, buttons with large touch targets and show/hide panels whose
// "Show"/"Hide" states come from the animation library ("UI/Animations"). Colours and sizes come
// from "UI/Style". The scene builders of the game and of the packages' panels (consent, rating)
// use it, so every panel looks and moves alike.
#include <memory>
#include <string>

#include "engine/core/color.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/subsystem.h"
#include "engine/ui/animator.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {
class AssetReader;
class Sprite;
}  // namespace engine
namespace engine::ui {
class AnimationLibrary;
class Button;
class Image;
}  // namespace engine::ui

/// Drawing order of the interface's canvases (later on top). The simulated adverts are drawn
/// above all of them, the device's toast above everything.
namespace ui_layers {
inline constexpr int kHud = 0;
inline constexpr int kPanels = 10;
inline constexpr int kShared = 100;
inline constexpr int kFade = 200;
}  // namespace ui_layers

/// Colours and sizes ("UI/Style"), canvas units; each size has a range (see FromAsset), and one
/// outside it fails the asset naming the field.
struct UiStyle {
    engine::Color fadeColor{0.055f, 0.071f, 0.125f, 1.f};
    engine::Color backdropColor{0.04f, 0.055f, 0.094f, 0.65f};
    engine::Color cardColor = engine::Color::White();
    engine::Color titleColor{0.086f, 0.106f, 0.149f, 1.f};
    engine::Color bodyColor{0.227f, 0.259f, 0.329f, 1.f};
    engine::Color primaryColor{0.184f, 0.357f, 0.918f, 1.f};
    engine::Color primaryLabelColor = engine::Color::White();
    engine::Color secondaryColor{0.902f, 0.914f, 0.941f, 1.f};
    engine::Color secondaryLabelColor{0.106f, 0.122f, 0.165f, 1.f};
    float cornerRadius = 40.f;
    float panelWidth = 900.f;
    int titleSize = 76;
    int bodySize = 46;
    float buttonHeight = 150.f;
    int buttonLabelSize = 52;
    float buttonSpacing = 36.f;

    static UiStyle FromAsset(const engine::AssetReader& reader);
};

/// The interface's shared look, loaded once: the style, the animation library and the rounded
/// picture every card and button is cut from.
class UiContent : public engine::Subsystem {
  public:
    /// Loads "UI/Style" and "UI/Animations"; a broken one is logged and replaced by the built-in
    /// style, or by panels that show and hide at once.
    UiContent();
    ~UiContent() override;

    const UiStyle& style() const { return style_; }
    /// The animation library, or nullptr when it could not be loaded.
    const engine::ui::AnimationLibrary* animations() const { return animations_; }
    const std::shared_ptr<engine::Sprite>& roundedSprite() const { return rounded_; }
    /// Edge of the rounded picture that is its corner, picture pixels.
    static constexpr float kRoundedBorder = 48.f;

  private:
    UiStyle style_;
    const engine::ui::AnimationLibrary* animations_ = nullptr;
    std::shared_ptr<engine::Sprite> rounded_;
};

class UiKit {
  public:
    explicit UiKit(const UiContent& content) : content_(content) {}
    /// The kit of the running engine's UiContent service.
    static UiKit Current();

    const UiStyle& style() const { return content_.style(); }

    /// A root canvas on the reference resolution, drawn in `sortingOrder`.
    engine::GameObject& Canvas(const std::string& name, int sortingOrder,
                               engine::Transform* parent = nullptr) const;
    /// A rectangle under `parent`, both anchors at `anchor` (fractions of the parent), centred
    /// on `position` (canvas units from the anchor) with `size`.
    engine::ui::RectTransform& Rect(const std::string& name, engine::GameObject& parent, engine::Vec2 anchor,
                                    engine::Vec2 position, engine::Vec2 size) const;
    /// A rectangle covering its parent.
    engine::ui::RectTransform& Fill(const std::string& name, engine::GameObject& parent) const;
    /// A plain colour on `go` (full-screen covers, backdrops).
    engine::ui::Image& Flat(engine::GameObject& go, engine::Color color) const;
    /// A rounded card or plate on `go`, corners `radius` canvas units (the style's by default).
    engine::ui::Image& Rounded(engine::GameObject& go, engine::Color color, float radius = -1.f) const;
    /// A label on `go`.
    engine::ui::Text& Label(
        engine::GameObject& go, const std::string& text, int size, engine::Color color, bool bold = false,
        engine::ui::Text::Alignment alignment = engine::ui::Text::Alignment::MiddleCenter) const;
    /// A modal card on `panel`: a dimming backdrop ("Backdrop", the style's colour, its alpha
    /// `backdropAlpha` when that is 0 or more) that covers the panel and takes the pointer, so
    /// nothing behind it is pressed or dragged, and a rounded "Card" of the panel width and
    /// `height` canvas units centred on it. Returns the card.
    engine::GameObject& ModalCard(engine::GameObject& panel, float height, float backdropAlpha = -1.f) const;
    /// The row of a card's buttons ("Buttons"), one button height tall and `width` wide, its bottom
    /// edge `bottom` canvas units from the card's centre: the buttons added to it share it equally
    /// (600 units each at the most), the style's spacing apart.
    engine::GameObject& ButtonRow(engine::GameObject& card, float bottom, float width) const;
    /// A button under `parent`: a rounded face (primary or secondary colours) and a centred bold
    /// label on a child named "Label". Place it with its RectTransform.
    engine::ui::Button& Button(const std::string& name, engine::GameObject& parent, const std::string& label,
                               bool primary) const;
    /// A hidden show/hide panel `P` on a new object covering `parent`, with a CanvasGroup (so its
    /// whole content fades) and an Animator playing `controller` from the animation library;
    /// without the library the panel has no animator and shows and hides at once.
    template <class P, class... Args>
    P& Panel(const std::string& name, engine::GameObject& parent, const std::string& controller,
             Args&&... args) const;

  private:
    /// The animator of `controller` on `go`, or nullptr when the library lacks it.
    engine::ui::Animator* Animate(engine::GameObject& go, const std::string& controller) const;

    const UiContent& content_;
};

template <class P, class... Args>
P& UiKit::Panel(const std::string& name, engine::GameObject& parent, const std::string& controller,
                Args&&... args) const {
    engine::ui::RectTransform& rect = Fill(name, parent);
    engine::GameObject& go = rect.gameObject();
    go.AddComponent<engine::ui::CanvasGroup>();
    engine::ui::Animator* animator = Animate(go, controller);
    P& panel = go.AddComponent<P>(std::forward<Args>(args)...);
    panel.anim = animator;
    go.SetActive(false);
    return panel;
}
