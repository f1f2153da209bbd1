// The application: where player data is kept, and the pause that stops game time and tells sound.
#include <gmock/gmock.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "tests/support/headless_fixture.h"

namespace {

namespace fs = std::filesystem;

class ApplicationTest : public testing_support::HeadlessTest {};

/// Sets or clears an environment variable for one scope.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(ResolveDataDirTest, OverrideThenXdgThenHome) {
    struct Case {
        const char* override;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/custom/dir", "/xdg", "/home/p", "/custom/dir"},
        {"", "/xdg", "/home/p", "/xdg/ringfall"},
        {"", "", "/home/p", "/home/p/.local/share/ringfall"},
        {"", "relative/xdg", "/home/p", "/home/p/.local/share/ringfall"},
        {"", nullptr, "/home/p", "/home/p/.local/share/ringfall"},
    };
    for (const Case& c : cases) {
        const ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        const ScopedEnv home("HOME", c.home);
        EXPECT_EQ(engine::ResolveDataDir(c.override), fs::path(c.expected))
            << c.override << " " << (c.xdg ? c.xdg : "-");
    }
}

TEST_F(ApplicationTest, TheDataPathIsTheConfiguredFolder) {
    EXPECT_EQ(engine::Application::persistentDataPath(), dataDir());
}

TEST_F(ApplicationTest, PausingStopsGameTimeAndResumingRestoresTheScaleUnlessItWasChanged) {
    engine::ApplicationPause& pause = engine().pause();
    std::vector<bool> changes;
    auto sub = pause.changed.Subscribe([&](bool paused) { changes.push_back(paused); });
    engine::Time::SetTimeScale(0.5f);
    RunFrames(1);
    const double before = engine::Time::time();

    pause.SetPaused(true);
    pause.SetPaused(true);  // no change, no event
    EXPECT_TRUE(engine::Application::isPaused());
    RunFrames(3);
    EXPECT_EQ(engine::Time::time(), before);
    pause.SetPaused(false);
    EXPECT_FALSE(engine::Application::isPaused());
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);

    pause.SetPaused(true);
    engine::Time::SetTimeScale(2.f);  // set by the game while paused: kept
    pause.SetPaused(false);
    EXPECT_EQ(engine::Time::timeScale(), 2.f);
    EXPECT_THAT(changes, testing::ElementsAre(true, false, true, false));
}

}  // namespace
