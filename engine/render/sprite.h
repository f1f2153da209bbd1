#pragma once
// A picture: RGBA8 pixels kept on the CPU (so sprites exist and can be inspected headless) and
// uploaded to a GL texture by the renderer the first time they are drawn, again after a change.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/object.h"

namespace engine {

/// Owned by shared pointer; materials, renderers and widgets share one sprite.
class Sprite : public Object {
  public:
    /// Same rules as FromPixels, which hands out the shared pointer.
    Sprite(std::string name, int width, int height, std::vector<std::uint8_t> rgba);
    /// Returns the width × height × 4 bytes of a picture drawn on first use.
    using Painter = std::function<std::vector<std::uint8_t>()>;

    /// Width in pixels.
    int width() const { return width_; }
    /// Height in pixels.
    int height() const { return height_; }
    /// Row-major RGBA8, top row first; width × height × 4 bytes.
    const std::vector<std::uint8_t>& pixels() const {
        Paint();
        return pixels_;
    }
    /// Replaces the pixels (same size rules as FromPixels); the texture is re-uploaded.
    void SetPixels(int width, int height, std::vector<std::uint8_t> rgba);
    /// Increases whenever the pixels change; the renderer re-uploads when it moves on.
    std::uint64_t version() const { return version_; }
    /// The pixel at (x, y), top-left origin, as a colour.
    Color GetPixel(int x, int y) const;
    /// The colours at the top and bottom rows of a picture that is a top-to-bottom gradient between
    /// them (VerticalGradient, Solid) until its pixels are replaced; else none.
    struct Gradient {
        Color top, bottom;
    };
    /// See Gradient: a renderer may draw such a picture with vertex colours instead of sampling it.
    const Gradient* gradient() const { return hasGradient_ ? &gradient_ : nullptr; }

    /// A sprite over `rgba`; throws std::invalid_argument when the size does not match w × h × 4.
    static std::shared_ptr<Sprite> FromPixels(std::string name, int w, int h, std::vector<std::uint8_t> rgba);
    /// A sprite of w × h whose pixels `paint` draws the first time anything reads them (drawing
    /// or GetPixel), so a picture a run never shows (every picture, headless) costs nothing; the
    /// painted bytes are size-checked then (std::invalid_argument).
    static std::shared_ptr<Sprite> Painted(std::string name, int w, int h, Painter paint);
    /// A Painted sprite whose every pixel is `colourAt` the pixel's centre, in picture pixels from
    /// the first row's left edge (x + 0.5, y + 0.5), each channel clamped to 0..1.
    static std::shared_ptr<Sprite> Shaded(std::string name, int w, int h,
                                          std::function<Color(float x, float y)> colourAt);
    /// A top-to-bottom colour gradient (backgrounds).
    static std::shared_ptr<Sprite> VerticalGradient(std::string name, Color top, Color bottom, int w = 4,
                                                    int h = 256);
    /// A one-colour picture.
    static std::shared_ptr<Sprite> Solid(std::string name, Color color, int w = 4, int h = 4);
    /// A white disc on transparent ground whose outer `softness` fraction of the radius fades out
    /// (particles, paint marks); tint it with the renderer's colour.
    static std::shared_ptr<Sprite> Disc(std::string name, int size = 64, float softness = 0.15f);
    /// A white triangle on transparent ground, apex up, filling `size` × `size` pixels (shards,
    /// splinters); tint it with the renderer's colour.
    static std::shared_ptr<Sprite> Triangle(std::string name, int size = 32);
    /// A white rounded rectangle of `w` × `h` pixels with corners of `radius` pixels (buttons,
    /// panels, bars); tint it with the widget's colour.
    static std::shared_ptr<Sprite> RoundedRect(std::string name, int w, int h, int radius);
    /// The PNG "<assets>/sprites/<name>.png", decoded once and cached by name; nullptr and an error
    /// line when the file is missing or not a readable image.
    static std::shared_ptr<Sprite> Load(const std::string& name);
    /// Decodes a PNG (or any format stb_image reads) from a file; nullptr and an error line on failure.
    static std::shared_ptr<Sprite> LoadFile(const std::filesystem::path& file, std::string name = {});
    /// Forgets the sprites cached by Load.
    static void ClearCache();

  private:
    struct PaintTag {};

  public:
    Sprite(PaintTag, std::string name, int width, int height, Painter paint);

  private:
    void Paint() const;

    int width_;
    int height_;
    mutable std::vector<std::uint8_t> pixels_;
    mutable Painter paint_;  ///< Until the pixels are first read.
    mutable std::once_flag painted_;
    std::uint64_t version_ = 1;
    Gradient gradient_;
    bool hasGradient_ = false;
};

}  // namespace engine
