/*
 * Feeds synthetic pointer and key events to the engine between frames and checks the state that
 * game code reads after each frame. The two table tests queue a row's events, run one frame and
 * compare, so state carries from row to row and the rows must stay in order. The later tests check
 * when queued events become visible and what reads give when no input service is installed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/errors.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "tests/support/headless_fixture.h"

namespace {

using engine::Input;
using engine::Key;

class InputTest : public testing_support::HeadlessTest {
  protected:
    // The base's services go in first, then input is added to the same engine.
    void InstallServices(engine::Engine& e) override {
        HeadlessTest::InstallServices(e);
        engine::InstallInput(e);
    }
    engine::SyntheticInput& device() { return engine::CurrentInput().synthetic(); }
};

// One frame: the events queued before it, then the pointer state expected after it.
struct PointerFrame {
    const char* what;
    std::function<void(engine::SyntheticInput&)> act;
    // A press makes held true for its frame even if the release follows in that frame, so a quick
    // tap is not lost to code that reads only held.
    bool began, held, ended;
    float x;
};

TEST_F(InputTest, PointerBeganHeldEndedSequence) {
    const PointerFrame frames[] = {
        {"idle", [](auto&) {}, false, false, false, 0},
        {"press", [](auto& d) { d.PointerDown(100, 50); }, true, true, false, 100},
        {"hold and drag", [](auto& d) { d.PointerMove(130, 50); }, false, true, false, 130},
        {"hold still", [](auto&) {}, false, true, false, 130},
        {"release", [](auto& d) { d.PointerUp(); }, false, false, true, 130},
        {"idle again", [](auto&) {}, false, false, false, 130},
        {"press and release in one frame",
         [](auto& d) {
             d.PointerDown(10, 20);
             d.PointerUp();
         },
         true, true, true, 10},
        {"after the tap", [](auto&) {}, false, false, false, 10},
        {"a second down while held is no new press",
         [](auto& d) {
             // Only the first down counts as a press, but the second still moves the pointer, so x
             // ends at 7. The pointer is left down for the next row.
             d.PointerDown(5, 5);
             d.PointerDown(7, 5);
         },
         true, true, false, 7},
        {"release then press again in one frame",
         [](auto& d) {
             // Starts with the pointer held from the row before, so one frame has both an end and
             // a new beginning.
             d.PointerUp();
             d.PointerDown(9, 5);
         },
         true, true, true, 9},
        {"a second up in the same frame ends nothing more",
         [](auto& d) {
             // Ends the press left by the row before; the stray up that follows finds nothing held
             // and reports nothing.
             d.PointerUp();
             d.PointerUp();
         },
         false, false, true, 9},
        {"stray up", [](auto& d) { d.PointerUp(); }, false, false, false, 9},
    };
    for (const PointerFrame& f : frames) {
        SCOPED_TRACE(f.what);
        f.act(device());
        RunFrames(1);
        const engine::PointerState& p = Input::pointer();
        EXPECT_EQ(p.began, f.began);
        EXPECT_EQ(p.held, f.held);
        EXPECT_EQ(p.ended, f.ended);
        EXPECT_FLOAT_EQ(p.x, f.x);
    }
}

TEST_F(InputTest, KeysDownHeldUpPerFrame) {
    struct KeyFrame {
        const char* what;
        std::function<void(engine::SyntheticInput&)> act;
        bool down, held, up;
    };
    const KeyFrame frames[] = {
        {"press", [](auto& d) { d.KeyDown(Key::B); }, true, true, false},
        {"held", [](auto&) {}, false, true, false},
        {"release", [](auto& d) { d.KeyUp(Key::B); }, false, false, true},
        {"idle", [](auto&) {}, false, false, false},
        {"tap", [](auto& d) { d.Tap(Key::B); }, true, true, true},
        {"after the tap", [](auto&) {}, false, false, false},
    };
    for (const KeyFrame& f : frames) {
        SCOPED_TRACE(f.what);
        f.act(device());
        RunFrames(1);
        EXPECT_EQ(Input::GetKeyDown(Key::B), f.down);
        EXPECT_EQ(Input::GetKey(Key::B), f.held);
        EXPECT_EQ(Input::GetKeyUp(Key::B), f.up);
        // A key that got no events must stay up whatever B does.
        EXPECT_FALSE(Input::GetKey(Key::A));
    }
}

/// Reads input in Update, as game code does, to show the events are applied before Update.
class Reader : public engine::Component {
  public:
    // Records began and not held, so a press shows in one frame only.
    void Update() override { seen.push_back(Input::pointer().began); }
    std::vector<bool> seen;
};

TEST_F(InputTest, EventsQueuedBetweenFramesAreSeenByTheNextFramesUpdate) {
    auto& reader = engine::GameObject::Create("Reader").AddComponent<Reader>();
    RunFrames(1);
    device().PointerDown(1, 1);
    EXPECT_FALSE(Input::pointer().began);  // not before the next input phase
    RunFrames(2);
    // Frame 1 ran before the press, frame 2 applies it, and in frame 3 the pointer is still down
    // but no longer newly pressed.
    EXPECT_EQ(reader.seen, (std::vector<bool>{false, true, false}));
}

// A plain TEST with a bare engine, so InstallInput is never called: the static reads fall back to
// idle values, while CurrentInput throws.
TEST(InputWithoutServiceTest, ReadsAsIdleAndTheAccessorSaysWhatIsMissing) {
    engine::Engine e;
    EXPECT_FALSE(Input::pointer().held);
    EXPECT_FALSE(Input::GetKeyDown(Key::Space));
    EXPECT_THROW(engine::CurrentInput(), engine::InvalidOperationError);
}

}  // namespace
