/*
 * Puts a test creative on a full-screen canvas, pauses the game and follows the advert's course on
 * the unscaled clock. Awake stamps the opening time, builds the interface and pauses; Update then
 * offers the close button, grants the reward and, with autoClose, ends the advert. A press and the
 * automatic end both go through Close, while OnDestroy lifts the pause for an overlay that is
 * removed in another way.
 */
#include "simulated/adnetworks/advert_overlay.h"

#include <cmath>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/lifetime.h"
#include "engine/core/time.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace adnetworks {

using engine::Color;
using engine::Engine;
using engine::GameObject;
using engine::Vec2;
namespace ui = engine::ui;

namespace {

double UnscaledNow() {
    return Engine::Get().timeState().unscaledTime;
}

// Colours: white text on a dark backdrop and on each network's card keeps well above 4.5:1.
const Color kBackdrop{0.05f, 0.06f, 0.09f, 1.f};
const Color kAdmobCard{0.11f, 0.40f, 0.27f, 1.f};
const Color kNexaCard{0.33f, 0.20f, 0.52f, 1.f};
const Color kLabel{1.f, 1.f, 1.f, 1.f};
const Color kButton{0.96f, 0.96f, 0.97f, 1.f};
const Color kButtonLabel{0.08f, 0.09f, 0.12f, 1.f};

// The backdrop passes anchors 0 and 1 with a zero size to fill its parent; the other callers pass
// two equal anchors and the full size.
ui::RectTransform& Child(GameObject& parent, const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 position,
                         Vec2 size) {
    GameObject& go = GameObject::Create(name, &parent.transform());
    auto& rect = go.AddComponent<ui::RectTransform>();
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return rect;
}

ui::Text& Label(GameObject& parent, const char* name, Vec2 position, Vec2 size, int fontSize,
                std::string text, Color color = kLabel) {
    auto& rect = Child(parent, name, Vec2(0.5f), Vec2(0.5f), position, size);
    auto& label = rect.gameObject().AddComponent<ui::Text>();
    label.fontSize = fontSize;
    label.SetColor(color);
    label.SetText(std::move(text));
    return label;
}

std::string AdvertTypeName(AdvertType type) {
    return type == AdvertType::Interstitial ? "Interstitial" : "Rewarded";
}

}  // namespace

AdvertOverlay::AdvertOverlay(Creative creative, OverlayCallbacks callbacks, bool autoClose)
    : creative_(std::move(creative)), callbacks_(std::move(callbacks)), autoClose_(autoClose) {}

AdvertOverlay& AdvertOverlay::Open(const Creative& creative, OverlayCallbacks callbacks, bool autoClose) {
    GameObject& go = GameObject::Create(kObjectName);
    engine::DontDestroyOnLoad(go);
    return go.AddComponent<AdvertOverlay>(creative, std::move(callbacks), autoClose);
}

void AdvertOverlay::Awake() {
    // Stamped before UpdateCourse measures from it: with the default of 0 and a clock at 60 s, a
    // rewarded advert would seem 60 s old and grant its reward at once.
    openedAt_ = UnscaledNow();
    Build();
    Pause();
    // Run once here so that an interstitial's close button is hidden and a countdown has its text
    // before the first Update.
    UpdateCourse();
}

void AdvertOverlay::Build() {
    GameObject& root = gameObject();
    auto& canvas = root.AddComponent<ui::Canvas>();
    canvas.sortingOrder = kSortingOrder;
    root.AddComponent<ui::RectTransform>();

    // The backdrop catches every press, so nothing of the game underneath can be touched.
    auto& backdrop = Child(root, "Backdrop", Vec2(0.f), Vec2(1.f), Vec2(0.f), Vec2(0.f));
    backdrop.gameObject().AddComponent<ui::Image>().SetColor(kBackdrop);

    auto& card = Child(backdrop.gameObject(), "Creative", Vec2(0.5f), Vec2(0.5f), Vec2(0.f, -40.f),
                       Vec2(900.f, 1200.f));
    auto& cardImage = card.gameObject().AddComponent<ui::Image>();
    // Compares the display name, not the network id; any name other than "Nexa" gets the Admob
    // colour.
    cardImage.SetColor(creative_.network == "Nexa" ? kNexaCard : kAdmobCard);
    // The card takes no presses itself, which leaves them to the backdrop.
    cardImage.raycastTarget = false;
    GameObject& cardGo = card.gameObject();
    Label(cardGo, "Network", Vec2(0.f, 430.f), Vec2(820.f, 110.f), 64,
          creative_.network + " · " + AdvertTypeName(creative_.type));
    Label(cardGo, "Title", Vec2(0.f, 120.f), Vec2(840.f, 200.f), 120, "Test advert");
    Label(cardGo, "Personalisation", Vec2(0.f, -60.f), Vec2(820.f, 90.f), 48,
          creative_.personalised ? "Personalised" : "Non-personalised");
    Label(cardGo, "AdUnit", Vec2(0.f, -160.f), Vec2(820.f, 70.f), 36, creative_.adUnitId);
    // For an interstitial the countdown reference stays empty, and UpdateCourse returns before it
    // would use it.
    if (creative_.type == AdvertType::Rewarded) {
        countdown_ =
            engine::Ref<ui::Text>(&Label(cardGo, "Countdown", Vec2(0.f, -380.f), Vec2(820.f, 120.f), 72, ""));
    }

    // Pinned to the top right corner. With a centred pivot, the offset of -210 less half the width
    // of 340 leaves a margin of 40, and -110 less half the height of 140 leaves the same above.
    auto& button =
        Child(root, kCloseButtonName, Vec2(1.f), Vec2(1.f), Vec2(-210.f, -110.f), Vec2(340.f, 140.f));
    button.gameObject().AddComponent<ui::Image>().SetColor(kButton);
    auto& closeButton = button.gameObject().AddComponent<ui::Button>();
    closeButton.AddListener([this] { Close(); });
    // The label ignores presses so that they land on the button under it.
    Label(button.gameObject(), "Label", Vec2(0.f), Vec2(320.f, 120.f), 56, "Close", kButtonLabel)
        .raycastTarget = false;
    closeButton_ = engine::Ref<ui::Button>(&closeButton);
}

double AdvertOverlay::elapsed() const {
    return UnscaledNow() - openedAt_;
}

bool AdvertOverlay::closeAvailable() const {
    return creative_.type == AdvertType::Rewarded || elapsed() >= kCloseDelaySeconds;
}

void AdvertOverlay::Update() {
    // Stops an update that comes between Close and the object's removal; otherwise an advert
    // closed early could still finish its count and grant the reward.
    if (closed_) return;
    // Comes before the automatic close so that, even after one very long frame, the reward is
    // granted before the advert closes.
    UpdateCourse();
    const float course = creative_.type == AdvertType::Rewarded ? kRewardSeconds : kCloseDelaySeconds;
    // An interstitial closes itself at 2 + 1 = 3 s, a rewarded advert at 5 + 1 = 6 s.
    if (autoClose_ && elapsed() >= course + kAutoCloseSeconds) Close();
}

void AdvertOverlay::UpdateCourse() {
    if (ui::Button* button = closeButton_.get()) {
        // Compared first so that SetActive is called only when the button's availability changes.
        if (button->gameObject().activeSelf() != closeAvailable())
            button->gameObject().SetActive(closeAvailable());
    }
    if (creative_.type != AdvertType::Rewarded) return;
    const double left = kRewardSeconds - elapsed();
    if (left <= 0.0 && !rewardGranted_) {
        // Set before the callback runs, so the reward is granted at most once per overlay.
        rewardGranted_ = true;
        if (callbacks_.rewardEarned) callbacks_.rewardEarned();
    }
    if (ui::Text* text = countdown_.get()) {
        // Rounded up: 4.2 s left reads "5 s" and 0.3 s reads "1 s". Zero is not shown, because the
        // text changes as soon as nothing is left.
        text->SetText(rewardGranted_
                          ? "Reward earned"
                          : "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s");
    }
}

void AdvertOverlay::Close() {
    // Makes a second call harmless, so the closed callback runs at most once.
    if (closed_) return;
    closed_ = true;
    // The game resumes before the network hears of the close, and the object goes last because the
    // callback is one of its members.
    Resume();
    if (callbacks_.closed) callbacks_.closed();
    engine::Destroy(gameObject());
}

void AdvertOverlay::OnDestroy() {
    Resume();
}

// The advert is one reason of the application's pause: game time and sound stop with it, and
// lifting it resumes the game only when nothing else (the window, the player) still pauses it.
void AdvertOverlay::Pause() {
    if (paused_) return;
    paused_ = true;
    Engine::Get().pause().SetPaused(engine::PauseReason::Advert, true);
}

void AdvertOverlay::Resume() {
    if (!paused_) return;
    paused_ = false;
    // With no current engine there is no pause left to lift, so only the flag is cleared.
    if (Engine* engine = Engine::Current()) engine->pause().SetPaused(engine::PauseReason::Advert, false);
}

}  // namespace adnetworks
