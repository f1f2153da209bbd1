// The settings the game gives a software GL driver before its window opens: the thread count for
// the window's size, and a user's own settings left as they are.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/render/software_rasterizer.h"

namespace {

/// Keeps an environment variable as it was before the test, and puts it back afterwards.
class SavedVariable {
  public:
    explicit SavedVariable(const char* name) : name_(name) {
        if (const char* value = std::getenv(name)) value_ = value;
    }
    ~SavedVariable() {
        if (value_) {
            setenv(name_, value_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    SavedVariable(const SavedVariable&) = delete;
    SavedVariable& operator=(const SavedVariable&) = delete;

  private:
    const char* name_;
    std::optional<std::string> value_;
};

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "(unset)";
}

TEST(SoftwareRasterizerTest, TheCallingThreadUpToAMillionAndAHalfPixelsThenAThreadForEachStartedOne) {
    struct Case {
        long long pixels;
        int cores, threads;
    };
    for (const Case& c : {Case{540 * 960, 15, 0}, Case{1280 * 720, 15, 0}, Case{1500000, 15, 0},
                          Case{1500001, 15, 2}, Case{1920 * 1080, 15, 2}, Case{3840 * 2160, 15, 6},
                          Case{3840 * 2160, 4, 4}, Case{7680 * 4320, 15, 15}, Case{0, 15, 0}, Case{-5, 15, 0},
                          Case{1920 * 1080, 1, 1}, Case{1920 * 1080, 0, 1}}) {
        EXPECT_EQ(engine::SoftwareRasterThreads(c.pixels, c.cores), c.threads)
            << c.pixels << " pixels on " << c.cores << " cores";
    }
}

TEST(SoftwareRasterizerTest, FillsInTheThreadsWhereTheEnvironmentLacksThemAndLeavesTheUsersOwn) {
    const SavedVariable threads("LP_NUM_THREADS");

    unsetenv("LP_NUM_THREADS");
    engine::PrepareSoftwareRasterizer(540, 960);
    EXPECT_EQ(Variable("LP_NUM_THREADS"), "0");

    // Set by the user (or for an earlier window), even to nothing: kept.
    for (const char* own : {"7", "0", ""}) {
        setenv("LP_NUM_THREADS", own, 1);
        engine::PrepareSoftwareRasterizer(3840, 2160);
        EXPECT_EQ(Variable("LP_NUM_THREADS"), own);
    }
}

}  // namespace
