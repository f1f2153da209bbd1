#include "engine/ui/toast_overlay.h"

#include "engine/render/screen.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/engine.h"
#include "engine/platform/android_java_bridge.h"
#include "engine/render/sprite.h"
#include "engine/ui/nine_slice.h"

namespace engine::ui {

namespace {

// Sizes in reference units of a 1080×1920 portrait screen.
constexpr float kReferenceWidth = 1080.f;
constexpr float kReferenceHeight = 1920.f;
constexpr float kFontSize = 42.f;
constexpr float kPaddingX = 48.f;
constexpr float kPaddingY = 30.f;
constexpr float kLineHeight = 1.3f;     ///< Of the font size.
constexpr float kGlyphWidth = 0.62f;    ///< Generous mean advance of DejaVu Sans, of the font size.
constexpr float kBottomMargin = 0.12f;  ///< Of the screen height, below the plate.
constexpr float kMaxWidth = 0.86f;      ///< Of the screen width.
constexpr int kPlatePixels = 96;
constexpr int kPlateRadius = 40;

// The sprite is built on the first call and shared by every later toast.
const std::shared_ptr<Sprite>& Plate() {
    static const std::shared_ptr<Sprite> plate =
        Sprite::RoundedRect("ToastPlate", kPlatePixels, kPlatePixels, kPlateRadius);
    return plate;
}

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx), so a two-byte "é" counts
// once and accented text does not widen the plate.
int CodePoints(const std::string& text) {
    return static_cast<int>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

void AppendToastItems(int windowW, int windowH, int order, std::vector<UiDrawItem>& out) {
    const Engine* engine = Engine::Current();
    const auto* bridge = engine ? engine->TryService<android::AndroidJavaBridge>() : nullptr;
    if (!bridge || !bridge->open()) return;
    const android::AndroidToastQueue& toasts = bridge->toasts();
    const android::AndroidToastQueue::Request* toast = toasts.current();
    if (!toast || toast->text.empty() || toasts.alpha() <= 0.f) return;

    const float w = static_cast<float>(std::max(windowW, 1));
    const float h = static_cast<float>(std::max(windowH, 1));
    // The reference screen scaled to the window the way a canvas that matches width and height
    // halfway is.
    const float scale = std::sqrt((w / kReferenceWidth) * (h / kReferenceHeight));
    const float font = kFontSize * scale;
    const float padX = kPaddingX * scale;
    const float padY = kPaddingY * scale;
    // Inside the safe area: clear of a notch's side insets and above the home bar.
    const Screen::Insets& safe = Screen::safeArea();
    const float safeWidth = std::max(w - safe.left - safe.right, 1.f);
    const float maxWidth = safeWidth * kMaxWidth;
    const float textWidth = static_cast<float>(CodePoints(toast->text)) * font * kGlyphWidth;
    const float plateWidth = std::min(textWidth + 2.f * padX, maxWidth);
    const float lines = std::max(1.f, std::ceil(textWidth / std::max(plateWidth - 2.f * padX, 1.f)));
    const float plateHeight = lines * font * kLineHeight + 2.f * padY;
    const float bottom = h - std::max(h * kBottomMargin, safe.bottom + padY);
    const Rect plate{safe.left + (safeWidth - plateWidth) * 0.5f, std::max(bottom - plateHeight, safe.top),
                     plateWidth, plateHeight};

    UiDrawItem back;
    back.rect = plate;
    back.color = {0.196f, 0.196f, 0.196f, 0.94f * toasts.alpha()};
    back.sprite = Plate();
    back.order = order;
    AppendNineSlice(back, static_cast<float>(kPlateRadius) * scale, static_cast<float>(kPlateRadius), out);

    UiDrawItem text;
    text.kind = UiDrawItem::Text;
    text.rect = {plate.x + padX, plate.y + padY, plate.width - 2.f * padX, plate.height - 2.f * padY};
    text.color = {1.f, 1.f, 1.f, toasts.alpha()};
    text.text = toast->text;
    text.fontSizePx = std::max(1, static_cast<int>(std::lround(font)));
    text.alignment = static_cast<int>(TextAlignment::MiddleCenter);
    text.order = order + 1;
    out.push_back(std::move(text));
}

}  // namespace engine::ui
