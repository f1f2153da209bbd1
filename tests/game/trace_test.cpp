// The trace file: a write that does not reach the disk is an error that ends the run.
#include "app/content/trace.h"
#include "tests/game/game_fixture.h"

namespace {

class TraceTest : public GameTest {};

TEST_F(TraceTest, AFailedWriteEndsTheRunAndTheCloseSaysSo) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    auto& trace = engine().AddService<Trace>("/dev/full");
    StartLevel(1);
    EXPECT_TRUE(trace.failed());
    EXPECT_TRUE(engine().quitRequested());
    EXPECT_EQ(log().Count(engine::LogLevel::Error), 1) << "said once";
    EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "Cannot write the trace file '/dev/full'"));
    EXPECT_FALSE(trace.Close());
}

TEST_F(TraceTest, AGoodTraceClosesCleanly) {
    auto& trace = engine().AddService<Trace>(dataDir() / "trace.jsonl");
    StartLevel(1);
    EXPECT_FALSE(trace.failed());
    EXPECT_TRUE(trace.Close());
    EXPECT_FALSE(engine().quitRequested());
}

}  // namespace
