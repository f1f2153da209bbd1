#pragma once
// Text rasterised with SDL2_ttf (DejaVu Sans, and its bold face from the file beside it) into
// white-on-transparent sprites that the renderer tints, cached by (text, pixel size, wrap width,
// face) and forgotten after a few hundred unused frames, or sooner, least recently used first,
// when the pictures kept would pass kKeepBytes.
// Needs no window: TTF works on the CPU alone.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class Sprite;

/// Owned by the RenderSystem; main thread.
class TextCache {
  public:
    /// Opens the font lazily from `fontFile`; an unreadable font logs one error and draws no text.
    explicit TextCache(std::filesystem::path fontFile = DefaultFontFile());
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// The rendered text (lines wrapped at `wrapWidthPx` when above 0, aligned left, centred or
    /// right by `horizontalAlign` -1, 0, 1), in the bold face when `bold`; nullptr for empty text or
    /// when no font is available.
    /// A text seen before is found without building a key (no allocation).
    std::shared_ptr<Sprite> Get(std::string_view text, int sizePx, int wrapWidthPx, int horizontalAlign,
                                bool bold = false);
    /// Marks the end of a frame: entries unused for kKeepFrames frames are dropped.
    void EndFrame();
    /// Number of cached texts.
    std::size_t size() const { return entries_.size(); }
    /// Bytes of the pictures kept.
    std::size_t bytes() const { return bytes_; }

    /// Frames an unused text stays cached (5 s at 60 frames per second).
    static constexpr std::uint64_t kKeepFrames = 300;
    /// Most bytes of pictures kept: the interface's texts take a few megabytes; a text that keeps
    /// changing must not pile up hundreds of pictures for kKeepFrames.
    static constexpr std::size_t kKeepBytes = 32u << 20;
    /// /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf (fonts-dejavu-core).
    static std::filesystem::path DefaultFontFile();

  private:
    struct Entry {
        std::shared_ptr<Sprite> sprite;
        std::uint64_t lastUsed = 0;
        std::size_t bytes = 0;
    };
    /// What a rendered text depends on; the map's own keys hold their text.
    template <class Text>
    struct BasicKey {
        Text text;
        int sizePx = 0, wrapWidthPx = 0, horizontalAlign = 0;
        bool bold = false;
    };
    using Key = BasicKey<std::string>;
    using KeyView = BasicKey<std::string_view>;
    /// Hash and equality that take keys and views alike (look-ups by view).
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(const KeyView& k) const;
        std::size_t operator()(const Key& k) const { return (*this)(View(k)); }
    };
    struct KeyEqual {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return a.sizePx == b.sizePx && a.wrapWidthPx == b.wrapWidthPx &&
                   a.horizontalAlign == b.horizontalAlign && a.bold == b.bold &&
                   std::string_view(a.text) == std::string_view(b.text);
        }
    };
    static KeyView View(const Key& k) { return {k.text, k.sizePx, k.wrapWidthPx, k.horizontalAlign, k.bold}; }
    void* Font(int sizePx, bool bold);
    /// Drops the least recently used pictures until `incoming` more bytes fit in kKeepBytes.
    void MakeRoom(std::size_t incoming);

    std::filesystem::path fontFile_;
    std::unordered_map<Key, Entry, KeyHash, KeyEqual> entries_;
    std::unordered_map<int, void*> fonts_;  ///< TTF_Font* by pixel size, negative for the bold face.
    std::uint64_t frame_ = 0;
    std::size_t bytes_ = 0;
    bool ttfReady_ = false;
    bool failed_ = false;
};

}  // namespace engine
