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
    // Copies the old value before changing anything, since setenv may invalidate the text from
    // getenv. A null value clears the variable.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // Tells a variable that was unset from one that was set to an empty text, and puts back
    // whichever it was.
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    // Only the pointer is kept, so the name must outlive this object. String literals do.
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
    // The override wins, then an absolute XDG_DATA_HOME with the game's folder added, then the
    // home folder. A relative XDG path counts as not set, so that row gives the same folder as the
    // row where it is null.
    const Case cases[] = {
        {"/custom/dir", "/xdg", "/home/p", "/custom/dir"},
        {"", "/xdg", "/home/p", "/xdg/ringfall"},
        {"", "", "/home/p", "/home/p/.local/share/ringfall"},
        {"", "relative/xdg", "/home/p", "/home/p/.local/share/ringfall"},
        {"", nullptr, "/home/p", "/home/p/.local/share/ringfall"},
    };
    for (const Case& c : cases) {
        // Both variables are restored at the end of each pass, so no row sees the values of the
        // one before.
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
    // The subscription must be kept in a variable, since destroying it unsubscribes. It is
    // declared after changes, so it goes first.
    auto sub = pause.changed.Subscribe([&](bool paused) { changes.push_back(paused); });
    // Half speed differs from the normal scale of 1, so a resume that merely reset the scale would
    // be noticed.
    engine::Time::SetTimeScale(0.5f);
    RunFrames(1);
    const double before = engine::Time::time();

    pause.SetPaused(engine::PauseReason::Window, true);
    pause.SetPaused(engine::PauseReason::Window, true);  // no change, no event
    EXPECT_TRUE(engine::Application::isPaused());
    RunFrames(3);
    // Exact equality is right here: at scale zero nothing is added to the time.
    EXPECT_EQ(engine::Time::time(), before);
    pause.SetPaused(engine::PauseReason::Window, false);
    EXPECT_FALSE(engine::Application::isPaused());
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);

    pause.SetPaused(engine::PauseReason::Player, true);
    engine::Time::SetTimeScale(2.f);  // set by the game while paused: kept
    pause.SetPaused(engine::PauseReason::Player, false);
    // The resume must not write back the 0.5 that was in force when the pause began.
    EXPECT_EQ(engine::Time::timeScale(), 2.f);
    EXPECT_THAT(changes, testing::ElementsAre(true, false, true, false));
}

TEST_F(ApplicationTest, TheApplicationStaysPausedUntilTheLastOfItsReasonsIsLifted) {
    using engine::PauseReason;
    engine::ApplicationPause& pause = engine().pause();
    // Both subscriptions write to one list, so it shows the order between the two events as well
    // as their number.
    std::vector<std::string> seen;
    auto whole = pause.changed.Subscribe([&](bool p) { seen.push_back(p ? "paused" : "resumed"); });
    auto each = pause.reasonChanged.Subscribe(
        [&](PauseReason r, bool on) { seen.push_back(std::string(engine::ToString(r)) + (on ? "+" : "-")); });
    struct Step {
        PauseReason reason;
        bool on;
        bool pausedAfter;
        float scaleAfter;
    };
    // An advert shown, the window losing focus under it, the advert closing in the background,
    // focus coming back while the player has the pause menu open, the player resuming.
    const Step steps[] = {
        {PauseReason::Advert, true, true, 0.f},   {PauseReason::Window, true, true, 0.f},
        {PauseReason::Advert, false, true, 0.f},  {PauseReason::Player, true, true, 0.f},
        {PauseReason::Window, false, true, 0.f},  {PauseReason::Window, false, true, 0.f},
        {PauseReason::Player, false, false, 1.f},
    };
    for (const Step& step : steps) {
        pause.SetPaused(step.reason, step.on);
        SCOPED_TRACE(std::string(engine::ToString(step.reason)) + (step.on ? " on" : " off"));
        EXPECT_EQ(pause.paused(), step.pausedAfter);
        // Each reason is tracked separately, so lifting one reports it as lifted even while
        // another keeps the application paused.
        EXPECT_EQ(pause.pausedFor(step.reason), step.on);
        EXPECT_EQ(engine::Time::timeScale(), step.scaleAfter);
    }
    // Seven steps give six changes of a reason and two of the whole. The reason is reported before
    // the overall state, both on the first pause and on the last resume.
    EXPECT_THAT(seen, testing::ElementsAre("Advert+", "paused", "Window+", "Advert-", "Player+", "Window-",
                                           "Player-", "resumed"));
}

}  // namespace
