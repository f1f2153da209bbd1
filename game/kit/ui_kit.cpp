/*
 * Builds widgets by creating a child object, giving it a rectangle and adding image, text or
 * button components. UiContent loads the shared style, animation library and rounded picture in
 * its constructor; UiKit holds only a reference to it and reads through that as it builds. The
 * larger builders are stacked on the small ones: ModalCard uses Fill, Flat, Rect and Rounded, and
 * Button adds Label. Built widgets are not tracked, so a second call adds a second set of objects.
 */
#include "game/kit/ui_kit.h"

#include "engine/assets/asset_reader.h"
#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "engine/ui/animation_library.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/horizontal_layout.h"
#include "engine/ui/image.h"

namespace {

// The picture cards and buttons are cut from: a white rounded square, nine-sliced.
constexpr int kRoundedPixels = 128;

// A loaded style, kept as a settings asset so a broken file is reported like every other asset.
struct UiStyleAsset : engine::SettingsAsset {
    UiStyle style;
    static std::unique_ptr<UiStyleAsset> FromAsset(const engine::AssetReader& reader) {
        auto asset = std::make_unique<UiStyleAsset>();
        asset->style = UiStyle::FromAsset(reader);
        return asset;
    }
};

}  // namespace

// Each read passes the field's built-in value as the fallback, so a style file need name only what
// it changes. A size outside its range fails the whole asset, and UiContent then keeps the
// complete built-in style: a cornerRadius of 250 also discards the file's colours.
UiStyle UiStyle::FromAsset(const engine::AssetReader& reader) {
    UiStyle s;
    s.fadeColor = reader.GetColor("fadeColor", s.fadeColor);
    s.backdropColor = reader.GetColor("backdropColor", s.backdropColor);
    s.cardColor = reader.GetColor("cardColor", s.cardColor);
    s.titleColor = reader.GetColor("titleColor", s.titleColor);
    s.bodyColor = reader.GetColor("bodyColor", s.bodyColor);
    s.primaryColor = reader.GetColor("primaryColor", s.primaryColor);
    s.primaryLabelColor = reader.GetColor("primaryLabelColor", s.primaryLabelColor);
    s.secondaryColor = reader.GetColor("secondaryColor", s.secondaryColor);
    s.secondaryLabelColor = reader.GetColor("secondaryLabelColor", s.secondaryLabelColor);
    // Within the 1080-unit-wide reference canvas; beyond these a card leaves the screen, a button is
    // too small to touch, or a text becomes a picture of hundreds of megabytes.
    s.cornerRadius = reader.GetInRange<float>("cornerRadius", s.cornerRadius, 1.f, 200.f);
    s.panelWidth = reader.GetInRange<float>("panelWidth", s.panelWidth, 200.f, 1080.f);
    s.titleSize = reader.GetInRange<int>("titleSize", s.titleSize, 8, 200);
    s.bodySize = reader.GetInRange<int>("bodySize", s.bodySize, 8, 200);
    s.buttonHeight = reader.GetInRange<float>("buttonHeight", s.buttonHeight, 120.f, 400.f);
    s.buttonLabelSize = reader.GetInRange<int>("buttonLabelSize", s.buttonLabelSize, 8, 200);
    s.buttonSpacing = reader.GetInRange<float>("buttonSpacing", s.buttonSpacing, 0.f, 400.f);
    return s;
}

// Neither load is fatal: a null result is logged, and the built-in style or a null library
// remains. The style is copied out of its asset, while the animation library is only pointed to
// and is not freed here.
UiContent::UiContent() {
    auto& assets = engine::Engine::Get().Service<engine::Assets>();
    if (const UiStyleAsset* style = assets.Load<UiStyleAsset>("UI/Style")) {
        style_ = style->style;
    } else {
        engine::Log::Warning("The interface uses its built-in style.");
    }
    animations_ = assets.Load<engine::ui::AnimationLibrary>("UI/Animations");
    if (!animations_) engine::Log::Warning("Without \"UI/Animations\" every panel shows and hides at once.");
    rounded_ = engine::Sprite::RoundedRect("Rounded", kRoundedPixels, kRoundedPixels,
                                           static_cast<int>(kRoundedBorder));
}

UiContent::~UiContent() = default;

// The kit is returned by value and holds a reference to the service's content, so it is cheap to
// make on the spot but must not outlive that service.
UiKit UiKit::Current() {
    return UiKit(engine::Engine::Get().Service<UiContent>());
}

engine::GameObject& UiKit::Canvas(const std::string& name, int sortingOrder,
                                  engine::Transform* parent) const {
    engine::GameObject& go = engine::GameObject::Create(name, parent);
    auto& canvas = go.AddComponent<engine::ui::Canvas>();
    canvas.sortingOrder = sortingOrder;
    // The portrait reference stays whole at every shape of window: landscape widens the canvas
    // instead of cutting the cards' tops and bottoms.
    canvas.SetScaleMode(engine::ui::Canvas::ScaleMode::Expand);
    go.AddComponent<engine::ui::RectTransform>();
    return go;
}

engine::ui::RectTransform& UiKit::Rect(const std::string& name, engine::GameObject& parent,
                                       engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size) const {
    engine::GameObject& go = engine::GameObject::Create(name, &parent.transform());
    auto& rect = go.AddComponent<engine::ui::RectTransform>();
    // With both anchors on one point the rectangle does not stretch with its parent, so the size
    // delta is its full size; the middle pivot makes the position that of its centre.
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return rect;
}

engine::ui::RectTransform& UiKit::Fill(const std::string& name, engine::GameObject& parent) const {
    engine::GameObject& go = engine::GameObject::Create(name, &parent.transform());
    auto& rect = go.AddComponent<engine::ui::RectTransform>();
    rect.StretchToParent();
    return rect;
}

engine::ui::Image& UiKit::Flat(engine::GameObject& go, engine::Color color) const {
    auto& image = go.AddComponent<engine::ui::Image>();
    image.SetColor(color);
    return image;
}

engine::GameObject& UiKit::ModalCard(engine::GameObject& panel, float height, float backdropAlpha) const {
    const UiStyle& s = style();
    engine::Color backdrop = s.backdropColor;
    // Zero is a real alpha, giving a fully clear backdrop; only a negative value, the default
    // argument, keeps the style's own, 0.65 when built in.
    if (backdropAlpha >= 0.f) backdrop.a = backdropAlpha;
    engine::ui::RectTransform& dim = Fill("Backdrop", panel);
    dim.SetBleedsToScreenEdges(true);
    Flat(dim.gameObject(), backdrop);
    engine::GameObject& card =
        Rect("Card", panel, {0.5f, 0.5f}, {0.f, 0.f}, {s.panelWidth, height}).gameObject();
    Rounded(card, s.cardColor);
    return card;
}

engine::GameObject& UiKit::ButtonRow(engine::GameObject& card, float bottom, float width) const {
    const UiStyle& s = style();
    // Rect places by centre, so half the button height is added to the bottom edge: bottom -300
    // with height 150 gives a centre at -225, and the row spans -300 to -150.
    engine::GameObject& row =
        Rect("Buttons", card, {0.5f, 0.5f}, {0.f, bottom + s.buttonHeight * 0.5f}, {width, s.buttonHeight})
            .gameObject();
    auto& layout = row.AddComponent<engine::ui::HorizontalLayout>();
    layout.spacing = s.buttonSpacing;
    layout.maxChildWidth = 600.f;
    return row;
}

engine::ui::Image& UiKit::Rounded(engine::GameObject& go, engine::Color color, float radius) const {
    auto& image = go.AddComponent<engine::ui::Image>();
    image.SetColor(color);
    image.SetSprite(content_.roundedSprite());
    // The border is in picture pixels and the radius in canvas units, so corners of different
    // sizes come from one picture. A radius of 0 is used as given; a negative one means the
    // style's.
    image.SetSliced(UiContent::kRoundedBorder, radius >= 0.f ? radius : style().cornerRadius);
    return image;
}

engine::ui::Text& UiKit::Label(engine::GameObject& go, const std::string& text, int size, engine::Color color,
                               bool bold, engine::ui::Text::Alignment alignment) const {
    auto& label = go.AddComponent<engine::ui::Text>();
    label.SetText(text);
    label.fontSize = size;
    label.bold = bold;
    label.alignment = alignment;
    label.SetColor(color);
    return label;
}

engine::ui::Button& UiKit::Button(const std::string& name, engine::GameObject& parent,
                                  const std::string& label, bool primary) const {
    const UiStyle& s = style();
    engine::ui::RectTransform& rect = Rect(name, parent, {0.5f, 0.5f}, {0.f, 0.f}, {600.f, s.buttonHeight});
    engine::GameObject& go = rect.gameObject();
    // The corners follow the button height, not the style's cornerRadius: 150 units tall gives a
    // radius of 45.
    Rounded(go, primary ? s.primaryColor : s.secondaryColor, s.buttonHeight * 0.3f);
    auto& button = go.AddComponent<engine::ui::Button>();
    engine::ui::RectTransform& text = Fill("Label", go);
    // The label stretches with the face, so the negative delta is a margin: a 600-unit button
    // leaves its text 576.
    text.SetSizeDelta({-24.f, 0.f});
    Label(text.gameObject(), label, s.buttonLabelSize, primary ? s.primaryLabelColor : s.secondaryLabelColor,
          true);
    return button;
}

// A missing library returns silently because UiContent has already logged it; a missing controller
// is logged here, on each call. The name is checked before the component is added, so a failed
// lookup leaves no idle animator on the object.
engine::ui::Animator* UiKit::Animate(engine::GameObject& go, const std::string& controller) const {
    const engine::ui::AnimationLibrary* library = content_.animations();
    if (!library) return nullptr;
    if (!library->Find(controller)) {
        engine::Log::Warning("The interface animations have no controller \"" + controller + "\"; " +
                             go.name() + " shows and hides at once.");
        return nullptr;
    }
    auto& animator = go.AddComponent<engine::ui::Animator>();
    library->ApplyTo(animator, controller);
    return &animator;
}
