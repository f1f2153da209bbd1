// A game played in a real window on the wall clock, through SDL's own event queue as a player's
// mouse and window manager fill it (drags, a focus loss, a resize, a key, a loss, a continue after
// a rewarded advert), recorded and then replayed headless: the replay writes the same trace.
#include <SDL.h>

#include <cmath>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/replay/replay_file.h"
#include "engine/replay/replay_player.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_events.h"
#include "engine/ui/ui_tap.h"
#include "game/gameplay/layers.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/player.h"
#include "game/gameplay/stage.h"
#include "game/shell/shared_ui_manager.h"
#include "game/ui/pause/pause_panel.h"
#include "game/ui/ui_manager.h"
#include "simulated/adnetworks/ad_networks.h"
#include "tests/replay/game_run.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FileText;
using testing_support::GameRun;
using testing_support::GameRunSettings;

/// Puts events on SDL's queue as the window system would: the input system polls them like any.
class SdlHand {
  public:
    // The id goes into each event built here, so they all name the one window that the run opened.
    explicit SdlHand(std::uint32_t window) : window_(window) {}

    void Press(float x, float y) { Button(SDL_MOUSEBUTTONDOWN, x, y); }
    void Release(float x, float y) { Button(SDL_MOUSEBUTTONUP, x, y); }
    // SDL takes whole pixels, so the fraction is cut off: 151.25 is sent as 151. The event is a
    // local because SDL_PushEvent copies it into the queue.
    void Move(float x, float y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = window_;
        e.motion.x = static_cast<int>(x);
        e.motion.y = static_cast<int>(y);
        SDL_PushEvent(&e);
    }
    void Window(std::uint8_t what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.windowID = window_;
        SDL_PushEvent(&e);
    }
    // The key goes down and up in one call, so both events are already queued when the next frame
    // polls.
    void Key(SDL_Keycode key) {
        for (const std::uint32_t type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.windowID = window_;
            e.key.keysym.sym = key;
            SDL_PushEvent(&e);
        }
    }
    /// A click at the button's centre.
    bool Click(const engine::ui::Button& button) {
        // A button without a rect, or without a centre in the window, queues nothing and gives
        // false. Otherwise the move goes first so that the pointer is already over the button when
        // the press arrives. Nothing reacts until a later frame polls the queue.
        const auto* rect = button.GetComponent<engine::ui::RectTransform>();
        const auto centre = rect ? engine::ui::WindowCenterOf(*rect) : std::nullopt;
        if (!centre) return false;
        Move(centre->x, centre->y);
        Press(centre->x, centre->y);
        Release(centre->x, centre->y);
        return true;
    }

  private:
    void Button(std::uint32_t type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = window_;
        e.button.button = SDL_BUTTON_LEFT;
        // The state has to agree with the event's type, so it is derived from it.
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<int>(x);
        e.button.y = static_cast<int>(y);
        SDL_PushEvent(&e);
    }
    std::uint32_t window_;
};

/// Whether an enemy tile of the stage under the ball lies on the ball's line.
bool EnemyUnderTheBall() {
    // Without a level, a stage or a player there is nothing to compare, which counts as no enemy.
    LevelManager* level = LevelManager::Instance();
    Stage* stage = level ? level->CurrentStage() : nullptr;
    if (!stage || !level->Player()) return false;
    const engine::Vec3 ball = level->Player()->transform().position();
    // Only the direction around the vertical axis through the world's origin matters, so height is
    // dropped and the distance is normalised away.
    const engine::Vec2 line = glm::normalize(engine::Vec2(ball.x, ball.z));
    for (const engine::Transform* tile : stage->transform().children()) {
        if (tile->gameObject().layer() != Layer::Enemy || !tile->gameObject().activeInHierarchy()) continue;
        const engine::Vec3 out = tile->forward();
        const engine::Vec2 dir = glm::normalize(engine::Vec2(out.x, out.z));
        // For unit vectors the dot product is the cosine of the angle between them, so a tile
        // counts when its forward direction is less than 6 degrees off the ball's. The cosine of 6
        // degrees is about 0.9945: a tile 4 degrees off gives 0.9976 and counts, one 10 degrees
        // off gives 0.985 and does not.
        if (glm::dot(dir, line) > std::cos(glm::radians(6.f))) return true;
    }
    return false;
}

// Gives null for a missing object, an inactive one and one without a Button alike, so a caller can
// poll it until the button appears.
engine::ui::Button* FindButton(engine::Engine& e, const char* name) {
    engine::GameObject* go = e.world().Find(name);
    return go && go->activeInHierarchy() ? go->GetComponent<engine::ui::Button>() : nullptr;
}

TEST(ReplayWindowTest, AGamePlayedInAWindowReplaysHeadlessToTheSameTrace) {
    engine::Log::SetConsoleEnabled(false);
    const testing_support::TempDir dir("ringfall-replay-window");
    GameRunSettings s;
    s.window = true;
    s.level = 20;  // enemy tiles on every stage
    s.seed = 3;
    s.dataDir = dir.path() / "data";
    s.trace = dir.path() / "recorded.jsonl";
    s.record = dir.path() / "window.replay";
    // These live outside the run's scope because some are checked after the run is gone.
    bool died = false, continued = false, rewarded = false, pausedByTheWindow = false;
    {
        // The scope ends the recorded run before its trace and recording are read back below.
        GameRun run(s);
        ASSERT_NE(run.renderer(), nullptr);
        SDL_Window* window = run.renderer()->window().handle();
        SdlHand hand(run.renderer()->window().id());
        // A loss is or-ed in, so a later win cannot clear it. The subscriptions are kept in locals
        // to stay alive for the whole run.
        const engine::Subscription over = LevelManager::LevelOver.Subscribe([&](bool won) { died |= !won; });
        const engine::Subscription on = LevelManager::LevelContinued.Subscribe([&] { continued = true; });
        adnetworks::AdNetworks& networks = adnetworks::AdNetworks::Current();
        const engine::Subscription ads = networks.advertReported.Subscribe(
            [&](const adnetworks::AdvertReport& r) { rewarded |= r.what == "rewarded"; });

        // Plays a frame before each check, so a condition is first tested after one frame. A
        // condition that is always false makes it a plain wait: with 10 it plays exactly ten
        // frames.
        const auto until = [&](const std::function<bool()>& done, int frames) {
            for (int i = 0; i < frames; ++i) {
                run.Frame();
                if (done()) return true;
            }
            return false;
        };
        ASSERT_TRUE(until(
            [] { return LevelManager::Instance() && !SharedUIManager::FadeEffectPanel().Showing(); }, 600));

        // The window gains focus, loses it (the game pauses, the pause overlay opens), gets it back
        // (the overlay stays), and Esc closes the overlay.
        hand.Window(SDL_WINDOWEVENT_FOCUS_GAINED);
        until([] { return false; }, 10);
        hand.Window(SDL_WINDOWEVENT_FOCUS_LOST);
        // Just one frame is played, so the flag shows that the pause came in the same frame that
        // polled the focus loss.
        run.Frame();
        pausedByTheWindow = run.engine().pause().pausedFor(engine::PauseReason::Window);
        until([] { return false; }, 20);
        hand.Window(SDL_WINDOWEVENT_FOCUS_GAINED);
        until([] { return false; }, 10);
        hand.Key(SDLK_ESCAPE);
        ASSERT_TRUE(until([&] { return !run.engine().pause().paused(); }, 120));
        ASSERT_TRUE(until([] { return !UIManager::Instance()->PauseOverlay().Showing(); }, 120));

        // The player makes the window smaller.
        SDL_SetWindowSize(window, 480, 800);

        // Drags turn the tower until the ball meets an enemy tile.
        float x = 150.f;
        bool down = false;
        // At most 7200 frames, which is two minutes at 60 frames a second.
        for (int i = 0; i < 60 * 120 && !died; ++i) {
            // With an enemy tile under the ball the button is let go and no moves are sent, so no
            // drag carries the tile away again.
            if (EnemyUnderTheBall()) {
                if (down) hand.Release(x, 500.f);
                down = false;
            } else if (!down) {
                x = 150.f;
                // If some UI caught the pointer here, the press would go to it instead of starting
                // a drag.
                ASSERT_FALSE(engine::ui::UiEvents::CatchesPointer({x, 500.f}));
                hand.Press(x, 500.f);
                down = true;
            } else {
                // A fast mouse: several moves a frame.
                for (int step = 1; step <= 4; ++step)
                    hand.Move(x + 5.f * static_cast<float>(step) / 4.f, 500.f);
                x += 5.f;
                // At 5 pixels a frame from 150, the 37th frame reaches 335 and lets go. The next
                // frame without an enemy tile below presses at 150 again.
                if (x > 330.f) {
                    hand.Release(x, 500.f);
                    down = false;
                }
            }
            run.Frame();
        }
        ASSERT_TRUE(died) << "the ball never met an enemy tile";
        // The loss can come in the middle of a drag, and the button must not still be held when
        // the Continue button is clicked.
        if (down) hand.Release(x, 500.f);

        // Continue: the rewarded advert plays to its end, its close button ends it, the ball goes on.
        engine::ui::Button* onward = nullptr;
        // The button is looked up afresh each frame, and the last one found stays in the variable
        // for the click.
        ASSERT_TRUE(until(
            [&] { return (onward = FindButton(run.engine(), "ContinueButton")) && onward->IsInteractable(); },
            60 * 10));
        until([] { return false; }, 30);  // the panel has come in
        // The centre is worked out at the moment of the click, so the panel has to be at rest by
        // now.
        ASSERT_TRUE(hand.Click(*onward));
        ASSERT_TRUE(until([&] { return networks.IsShowing(); }, 120)) << "no advert came";
        // Both conditions are awaited because the close button may only be pressed here once the
        // reward has been granted.
        ASSERT_TRUE(until(
            [&] {
                return networks.overlay() && networks.overlay()->closeAvailable() &&
                       networks.overlay()->rewardGranted();
            },
            60 * 15));
        ASSERT_TRUE(hand.Click(*networks.overlay()->closeButton()));
        ASSERT_TRUE(until([&] { return continued; }, 240));
        // Some play after the continue goes into the recording too, so the replay has to match it
        // as well.
        until([] { return false; }, 90);
        ASSERT_TRUE(run.Close());
    }
    EXPECT_TRUE(pausedByTheWindow);
    EXPECT_TRUE(rewarded);

    auto replay = engine::replay::ReplayFile::Read(s.record);
    EXPECT_TRUE(replay.complete);
    std::size_t deltas = 0, events = 0, screens = 0, movesInARow = 0;
    const auto isMove = [](const engine::replay::ExternalEvent& e) {
        return e.kind == engine::replay::ExternalEvent::Kind::Input &&
               e.input.type == engine::InputEvent::Type::PointerMove;
    };
    for (const auto& frame : replay.frames) {
        deltas += frame.delta ? 1 : 0;
        events += frame.events.size();
        screens += frame.screen ? 1 : 0;
        // Counts neighbouring pairs of moves within one frame. Move, move, release gives one and
        // move, press, move gives none; four moves kept from one drag frame would give three.
        for (std::size_t i = 1; i < frame.events.size(); ++i)
            movesInARow += isMove(frame.events[i - 1]) && isMove(frame.events[i]) ? 1 : 0;
    }
    EXPECT_EQ(movesInARow, 0u) << "of the moves in a row only the last, where the pointer is, is kept";
    EXPECT_GT(deltas, replay.frames.size() / 2) << "the wall clock gave the frames their times";
    EXPECT_GT(events, 50u);
    EXPECT_GE(screens, 2u) << "the first size and the smaller one";
    // Compact: at this rate of drags a minute of play stays far below a megabyte.
    const auto perMinute = fs::file_size(s.record) * 3600 / replay.frames.size();
    EXPECT_LT(perMinute, 256u * 1024u);
    std::printf("window replay: %zu frames, %ju bytes, %ju bytes a minute\n", replay.frames.size(),
                static_cast<std::uintmax_t>(fs::file_size(s.record)), static_cast<std::uintmax_t>(perMinute));

    // Window, level and seed are left at their defaults here. The separate data folder keeps
    // anything the first run saved from reaching the replay.
    GameRunSettings r;
    r.dataDir = dir.path() / "replay-data";
    r.trace = dir.path() / "replayed.jsonl";
    r.replay = std::move(replay);
    std::string divergence;
    {
        GameRun run(std::move(r));
        run.PlayToTheEnd();
        // Taken out while the player still exists, and compared once the run has closed.
        divergence = run.player()->divergence();
        ASSERT_TRUE(run.Close());
    }
    EXPECT_EQ(divergence, "");
    const std::string recorded = FileText(s.trace);
    // Two traces that both lacked these moments would still be equal, so the recorded one must
    // first be shown to contain them.
    for (const char* expected : {"\"died\"", "\"level_continued\"", "\"ContinueButton\"",
                                 "\"AdvertCloseButton\"", "\"paused\",\"value\":true"})
        EXPECT_NE(recorded.find(expected), std::string::npos) << expected;
    EXPECT_EQ(FileText(dir.path() / "replayed.jsonl"), recorded);
    engine::Log::SetConsoleEnabled(true);
}

}  // namespace
