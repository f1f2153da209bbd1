/*
 * Turns a string into a sprite of white glyphs and keeps it for later frames. Get looks the
 * request up by view first; on a miss it takes a font handle, lets SDL_ttf draw a surface, repacks
 * that as RGBA bytes and stores the sprite. frame_ stamps the uses, so that EndFrame can drop
 * stale entries and MakeRoom the oldest, while bytes_ stays the sum of the stored entries' sizes.
 * A regular face that cannot be opened sets failed_, after which new texts give null at once.
 */
#include "engine/render/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/sprite.h"

namespace engine {

TextCache::TextCache(std::filesystem::path fontFile) : fontFile_(std::move(fontFile)) {}

TextCache::~TextCache() {
    entries_.clear();
    // Fonts have to be closed while SDL_ttf is still running, so this comes before TTF_Quit, which
    // balances the one successful TTF_Init.
    for (auto& [size, font] : fonts_)
        TTF_CloseFont(static_cast<TTF_Font*>(font));
    fonts_.clear();
    if (ttfReady_) TTF_Quit();
}

std::filesystem::path TextCache::DefaultFontFile() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

void* TextCache::Font(int sizePx, bool bold) {
    if (failed_) return nullptr;
    if (!ttfReady_) {
        if (TTF_Init() != 0) {
            failed_ = true;
            Log::Error(std::string("Cannot start text rendering: ") + TTF_GetError());
            return nullptr;
        }
        ttfReady_ = true;
    }
    // Both faces share one map: at 32 px the regular font sits under 32 and the bold one under
    // -32. Get clamps sizes to at least 4, so the two keys never meet at 0.
    const int key = bold ? -sizePx : sizePx;
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    if (bold) {
        // The bold face is the file beside the regular one ("DejaVuSans-Bold.ttf"); without it the
        // regular face is emboldened.
        std::filesystem::path boldFile = fontFile_;
        boldFile.replace_filename(fontFile_.stem().string() + "-Bold" + fontFile_.extension().string());
        if (TTF_Font* face = TTF_OpenFont(boldFile.string().c_str(), sizePx)) {
            fonts_.emplace(key, face);
            return face;
        }
        auto* regular = static_cast<TTF_Font*>(Font(sizePx, false));
        if (!regular) return nullptr;
        // A style belongs to the font handle, so the emboldened face needs a second handle;
        // styling the regular one would turn all regular text of that size bold.
        TTF_Font* face = TTF_OpenFont(fontFile_.string().c_str(), sizePx);
        if (!face) return regular;
        TTF_SetFontStyle(face, TTF_STYLE_BOLD);
        fonts_.emplace(key, face);
        return face;
    }
    TTF_Font* font = TTF_OpenFont(fontFile_.string().c_str(), sizePx);
    if (!font) {
        failed_ = true;
        Log::Error("Cannot open the font '" + fontFile_.string() + "': " + TTF_GetError() +
                   "; texts are not drawn.");
        return nullptr;
    }
    fonts_.emplace(key, font);
    return font;
}

std::size_t TextCache::KeyHash::operator()(const KeyView& k) const {
    std::size_t h = std::hash<std::string_view>()(k.text);
    // Order matters in this mix, so swapping size and wrap width changes the hash. Owned keys are
    // hashed through their view, which is what lets a look-up by view find them.
    for (const int v : {k.sizePx, k.wrapWidthPx, k.horizontalAlign, k.bold ? 1 : 0})
        h = h * 1000003u ^ static_cast<std::size_t>(static_cast<unsigned>(v));
    return h;
}

std::shared_ptr<Sprite> TextCache::Get(std::string_view text, int sizePx, int wrapWidthPx,
                                       int horizontalAlign, bool bold) {
    if (text.empty()) return nullptr;
    // Clamping comes before the key is built, so equivalent requests share an entry: sizes 2 and 4
    // both become 4, and wrap widths -10 and 0 both become 0.
    sizePx = std::clamp(sizePx, 4, 512);
    wrapWidthPx = std::max(wrapWidthPx, 0);
    horizontalAlign = std::clamp(horizontalAlign, -1, 1);
    const KeyView key{text, sizePx, wrapWidthPx, horizontalAlign, bold};
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.lastUsed = frame_;
        return it->second.sprite;
    }
    auto* font = static_cast<TTF_Font*>(Font(sizePx, bold));
    if (!font) return nullptr;

    // Alignment is state on the shared font handle, so it is set before each rendering; otherwise
    // the previous text's alignment would carry over.
    TTF_SetFontWrappedAlign(font, horizontalAlign < 0   ? TTF_WRAPPED_ALIGN_LEFT
                                  : horizontalAlign > 0 ? TTF_WRAPPED_ALIGN_RIGHT
                                                        : TTF_WRAPPED_ALIGN_CENTER);
    const SDL_Color white{255, 255, 255, 255};
    // A string_view need not end in a null byte, which the C call below relies on; the same copy
    // later becomes the map key.
    Key owned{std::string(text), sizePx, wrapWidthPx, horizontalAlign, bold};
    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended_Wrapped(font, owned.text.c_str(), white, static_cast<Uint32>(wrapWidthPx));
    if (!rendered) {
        Log::Warning("Cannot render the text '" + owned.text + "': " + TTF_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return nullptr;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are copied one by one because a surface's pitch may exceed width × 4, while the
        // sprite wants no padding.
        const auto* row =
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        std::copy(row, row + rgba->w * 4, px.begin() + static_cast<std::ptrdiff_t>(y) * rgba->w * 4);
    }
    SDL_UnlockSurface(rgba);
    const std::size_t bytes = px.size();
    auto sprite = Sprite::FromPixels("Text", rgba->w, rgba->h, std::move(px));
    SDL_FreeSurface(rgba);
    // A picture larger than everything kept may be is drawn, not kept.
    if (bytes > kKeepBytes) return sprite;
    // Room is made before inserting, so the new picture cannot be evicted by its own arrival.
    MakeRoom(bytes);
    entries_.emplace(std::move(owned), Entry{sprite, frame_, bytes});
    bytes_ += bytes;
    return sprite;
}

void TextCache::MakeRoom(std::size_t incoming) {
    while (bytes_ + incoming > kKeepBytes && !entries_.empty()) {
        auto oldest = entries_.begin();
        // A linear search, run only when the budget is exceeded. Evicted sprites stay alive for
        // whoever still holds the shared pointer.
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->second.lastUsed < oldest->second.lastUsed) oldest = it;
        }
        bytes_ -= oldest->second.bytes;
        entries_.erase(oldest);
    }
}

void TextCache::EndFrame() {
    ++frame_;
    std::erase_if(entries_, [this](const auto& kv) {
        // With kKeepFrames at 300, an entry last used in frame 10 survives frame 310 and goes at
        // 311.
        if (frame_ - kv.second.lastUsed <= kKeepFrames) return false;
        bytes_ -= kv.second.bytes;
        return true;
    });
}

}  // namespace engine
