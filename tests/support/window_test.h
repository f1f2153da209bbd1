#pragma once
// Tests in a real window (Xvfb, or SDL's offscreen driver): any headless fixture with the window
// and its renderer added, and the frames it draws read back as pixels.
// RINGFALL_KEEP_SCREENSHOTS=<folder> keeps a copy of every screenshot a test takes, by its name.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/engine.h"
#include "engine/render/render_system.h"

namespace testing_support {

/// The RGBA8 pixels of a drawn frame, top row first (drawable pixels).
struct Screenshot {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;

    /// The pixel at (x, y), clamped to the picture, opaque.
    engine::Color At(int x, int y) const {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        const std::uint8_t* p =
            &px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) *
                4];
        return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, 1.f};
    }
    /// The mean of the (2r+1)² pixels around (x, y).
    engine::Color Mean(int x, int y, int r = 2) const {
        engine::Color sum{0.f, 0.f, 0.f, 0.f};
        for (int dy = -r; dy <= r; ++dy) {
            for (int dx = -r; dx <= r; ++dx) {
                const engine::Color c = At(x + dx, y + dy);
                sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, 1.f};
            }
        }
        const float n = static_cast<float>((2 * r + 1) * (2 * r + 1));
        return {sum.r / n, sum.g / n, sum.b / n, 1.f};
    }
};

/// `Base` (a HeadlessTest) in a real window: the engine is not headless, the window and its
/// renderer are installed before Base's services, and a test fails in SetUp, saying why, when no
/// window can be had.
template <class Base>
class WindowTest : public Base {
  protected:
    engine::EngineConfig MakeConfig() override {
        engine::EngineConfig config = Base::MakeConfig();
        config.headless = false;
        return config;
    }
    void InstallServices(engine::Engine& e) override {
        try {
            renderer_ = &engine::InstallWindowAndRenderer(e);
        } catch (const std::exception& error) {
            windowError_ = error.what();
        }
        Base::InstallServices(e);
    }
    void SetUp() override {
        Base::SetUp();
        ASSERT_NE(renderer_, nullptr) << "no window: " << windowError_;
    }

    /// The last drawn frame; with RINGFALL_KEEP_SCREENSHOTS=<folder> a copy is kept there as
    /// <name>.png. Empty (0 × 0) when it could not be written or read back.
    Screenshot TakeScreenshot(const std::string& name = "shot") {
        const auto file = this->dataDir() / "shot.png";
        EXPECT_TRUE(renderer_->SaveScreenshot(file));
        if (const char* keep = std::getenv("RINGFALL_KEEP_SCREENSHOTS"); keep && *keep)
            renderer_->SaveScreenshot(std::filesystem::path(keep) / (name + ".png"));
        Screenshot shot;
        int channels = 0;
        stbi_uc* data = stbi_load(file.string().c_str(), &shot.w, &shot.h, &channels, 4);
        if (!data) return shot;
        shot.px.assign(data, data + static_cast<std::size_t>(shot.w) * static_cast<std::size_t>(shot.h) * 4);
        stbi_image_free(data);
        return shot;
    }

    engine::RenderSystem* renderer_ = nullptr;
    std::string windowError_;
};

}  // namespace testing_support
