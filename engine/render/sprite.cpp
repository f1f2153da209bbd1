/*
 * Makes sprites, which are RGBA pictures of 4 bytes a pixel stored row by row, from given bytes,
 * image files or drawing functions. A drawn sprite keeps only its function and size at first;
 * Paint runs the function once, when the pixels are first needed, and then drops it. Sizes are
 * checked on construction and again when pixels arrive. The shape factories clamp their arguments
 * before capturing them by value, because the drawing happens after the factory has returned.
 * Sprites loaded by name are shared through a process-wide cache.
 */
#include "engine/render/sprite.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <unordered_map>

#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace {

std::uint8_t ToByte(float channel) {
    // Rounds to the nearest step instead of cutting off: 0.5 gives 127.5 and is stored as 128.
    // Values outside 0 to 1 are clamped first, so they cannot wrap around in the byte.
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.f, 1.f) * 255.f));
}

/// `c` as its pixel holds it.
Color AsStored(const Color& c) {
    // A channel of 0.5 comes back as 128 / 255, about 0.502.
    auto channel = [](float v) { return static_cast<float>(ToByte(v)) / 255.f; };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

void CheckSize(int w, int h, std::size_t bytes) {
    // The signs are tested first, so a negative size never reaches the conversion to an unsigned
    // type. A 2 x 2 picture needs exactly 16 bytes.
    if (w <= 0 || h <= 0 || bytes != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u) {
        throw std::invalid_argument("Sprite pixels must hold width x height x 4 bytes (" + std::to_string(w) +
                                    "x" + std::to_string(h) + ", got " + std::to_string(bytes) + ").");
    }
}

std::unordered_map<std::string, std::shared_ptr<Sprite>>& Cache() {
    static std::unordered_map<std::string, std::shared_ptr<Sprite>> cache;
    return cache;
}

std::filesystem::path AssetsDir() {
    const Engine* e = Engine::Current();
    // With no running engine an empty path is passed, which leaves the choice of folder to
    // ResolveAssetsDir.
    return ResolveAssetsDir(e ? e->config().assetsDir : std::filesystem::path());
}

}  // namespace

Sprite::Sprite(std::string name, int width, int height, std::vector<std::uint8_t> rgba)
    : Object(std::move(name)), width_(width), height_(height), pixels_(std::move(rgba)) {
    CheckSize(width_, height_, pixels_.size());
}

Sprite::Sprite(PaintTag, std::string name, int width, int height, Painter paint)
    : Object(std::move(name)), width_(width), height_(height), paint_(std::move(paint)) {
    // There are no bytes to count yet, so the expected count is passed in and only the size itself
    // can fail. This makes a bad size throw here and not later, at the first use of the pixels.
    CheckSize(width_, height_, static_cast<std::size_t>(std::max(width_, 0)) * std::max(height_, 0) * 4u);
}

void Sprite::Paint() const {
    // Concurrent first readers wait here until one of them has drawn the picture. A sprite built
    // from bytes has no function and leaves its pixels alone.
    std::call_once(painted_, [this] {
        if (!paint_) return;
        std::vector<std::uint8_t> rgba = paint_();
        paint_ = nullptr;
        CheckSize(width_, height_, rgba.size());
        pixels_ = std::move(rgba);
    });
}

void Sprite::SetPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    // Checked before anything changes, so a mismatch throws and leaves the sprite as it was.
    CheckSize(width, height, rgba.size());
    // Using up the flag also keeps a later Paint from overwriting the new pixels.
    std::call_once(painted_, [this] { paint_ = nullptr; });  // these pixels replace any picture not yet drawn
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    // The recorded end colours described the old picture.
    hasGradient_ = false;
    ++version_;
}

Color Sprite::GetPixel(int x, int y) const {
    Paint();
    // Coordinates outside the picture read the nearest edge pixel: x = -3 reads column 0.
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

std::shared_ptr<Sprite> Sprite::FromPixels(std::string name, int w, int h, std::vector<std::uint8_t> rgba) {
    return std::make_shared<Sprite>(std::move(name), w, h, std::move(rgba));
}

std::shared_ptr<Sprite> Sprite::Painted(std::string name, int w, int h, Painter paint) {
    return std::make_shared<Sprite>(PaintTag{}, std::move(name), w, h, std::move(paint));
}

std::shared_ptr<Sprite> Sprite::Shaded(std::string name, int w, int h,
                                       std::function<Color(float x, float y)> colourAt) {
    return Painted(std::move(name), w, h, [w, h, colourAt = std::move(colourAt)] {
        std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Colours are sampled at pixel centres, so the first pixel asks for (0.5, 0.5).
                const Color c = colourAt(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
                p[0] = ToByte(c.r);
                p[1] = ToByte(c.g);
                p[2] = ToByte(c.b);
                p[3] = ToByte(c.a);
            }
        }
        return px;
    });
}

std::shared_ptr<Sprite> Sprite::VerticalGradient(std::string name, Color top, Color bottom, int w, int h) {
    w = std::max(w, 1);
    // Two rows at least, so that lastRow is not 0 when the blend divides by it.
    h = std::max(h, 2);
    const float lastRow = static_cast<float>(h - 1);
    auto sprite = Shaded(std::move(name), w, h, [top, bottom, lastRow](float, float y) {
        // Taking off the half pixel gives the row number, so the first row is exactly `top` and
        // the last exactly `bottom`. With 5 rows, row 2 blends at 2 / 4 = 0.5.
        return Color::Lerp(top, bottom, (y - 0.5f) / lastRow);
    });
    // Recorded as the end rows will hold them after rounding to bytes, and available without
    // drawing the picture.
    sprite->gradient_ = {AsStored(top), AsStored(bottom)};
    sprite->hasGradient_ = true;
    return sprite;
}

std::shared_ptr<Sprite> Sprite::Solid(std::string name, Color color, int w, int h) {
    // A gradient between equal colours, so the sprite also carries gradient data; a height of 1
    // becomes 2.
    return VerticalGradient(std::move(name), color, color, w, std::max(h, 2));
}

std::shared_ptr<Sprite> Sprite::Disc(std::string name, int size, float softness) {
    size = std::max(size, 2);
    // The lower bound keeps the division by softness below finite.
    softness = std::clamp(softness, 0.001f, 1.f);
    return Painted(std::move(name), size, size, [size, softness] {
        std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4);
        const float r = static_cast<float>(size) * 0.5f;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const float dx = (static_cast<float>(x) + 0.5f - r) / r;
                const float dy = (static_cast<float>(y) + 0.5f - r) / r;
                const float d = std::sqrt(dx * dx + dy * dy);
                // Here d is 0 at the centre and 1 at the rim, and softness is the share of the
                // radius that fades. With softness 0.25, d = 0.9 gives 0.1 / 0.25 = 0.4, and
                // anything within d = 0.75 is opaque.
                const float a = std::clamp((1.f - d) / softness, 0.f, 1.f);
                std::uint8_t* p = &px[(static_cast<std::size_t>(y) * size + x) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = ToByte(a);
            }
        }
        return px;
    });
}

std::shared_ptr<Sprite> Sprite::Triangle(std::string name, int size) {
    size = std::max(size, 4);
    return Painted(std::move(name), size, size, [size] {
        std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4);
        // Apex at the top middle, base along the bottom row; a one-pixel soft edge against aliasing.
        const float s = static_cast<float>(size);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
                const float halfWidth = 0.5f * fy;  // the width grows from 0 at the apex to s at the base
                // The smaller of the horizontal distance to the slanted side and the distance to
                // the base; negative outside.
                const float inside = std::min(halfWidth - std::abs(fx - s * 0.5f), s - fy);
                std::uint8_t* p = &px[(static_cast<std::size_t>(y) * size + x) * 4];
                p[0] = p[1] = p[2] = 255;
                // A pixel centre right on the edge gets half alpha. At size 4, the left pixel of
                // the bottom row has inside = 1.75 - 1.5 = 0.25, so its alpha is 0.75.
                p[3] = ToByte(inside + 0.5f);
            }
        }
        return px;
    });
}

std::shared_ptr<Sprite> Sprite::RoundedRect(std::string name, int w, int h, int radius) {
    w = std::max(w, 2);
    h = std::max(h, 2);
    // The radius is held to half the shorter side, so opposite corners cannot overlap: 10 x 6 with
    // radius 9 uses 3.
    const float r = static_cast<float>(std::clamp(radius, 0, std::min(w, h) / 2));
    return Painted(std::move(name), w, h, [w, h, r] {
        std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
        const float fw = static_cast<float>(w), fh = static_cast<float>(h);
        for (int y = 0; y < h; ++y) {
            const float fy = static_cast<float>(y) + 0.5f;  // pixel centre
            for (int x = 0; x < w; ++x) {
                const float fx = static_cast<float>(x) + 0.5f;
                // Distance outside the rectangle shrunk by the radius, minus the radius: negative inside.
                const float cx = std::max({r - fx, fx - (fw - r), 0.f});
                const float cy = std::max({r - fy, fy - (fh - r), 0.f});
                const float d = std::sqrt(cx * cx + cy * cy) - r;
                std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
                p[0] = p[1] = p[2] = 255;
                // Coverage falls from 1 to 0 across one pixel around the outline. With radius 4,
                // pixel (1, 0) has cx = 2.5 and cy = 3.5, so d is about 0.3 and alpha about 0.2.
                p[3] = ToByte(std::clamp(0.5f - d, 0.f, 1.f));
            }
        }
        return px;
    });
}

std::shared_ptr<Sprite> Sprite::LoadFile(const std::filesystem::path& file, std::string name) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb convert to RGBA whatever the file holds; `channels` receives the
    // file's own count.
    stbi_uc* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        Log::Error("Cannot load sprite '" + file.string() + "': " + (why ? why : "unknown error") + ".");
        return nullptr;
    }
    // Copied because the buffer belongs to stb and is released on the next line.
    std::vector<std::uint8_t> px(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    if (name.empty()) name = file.stem().string();
    return FromPixels(std::move(name), w, h, std::move(px));
}

std::shared_ptr<Sprite> Sprite::Load(const std::string& name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    if (name.empty() || name.find("..") != std::string::npos) {
        Log::Error("Cannot load sprite '" + name + "': not a sprite name.");
        return nullptr;
    }
    auto sprite = LoadFile(AssetsDir() / "sprites" / (name + ".png"), name);
    // Failures are not cached, so a later call tries the file again.
    if (sprite) cache.emplace(name, sprite);
    return sprite;
}

void Sprite::ClearCache() {
    // Sprites still held elsewhere live on, but the next Load of the same name reads the file
    // again and returns a separate object.
    Cache().clear();
}

}  // namespace engine
