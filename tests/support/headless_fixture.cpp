/*
 * Builds each test's temporary data directory, log capture and engine in that order, since
 * MakeConfig needs the directory, and takes them down in reverse; subclasses alter every engine
 * start, restarts included, through MakeConfig and InstallServices.
 */
#include "tests/support/headless_fixture.h"

#include <cstdlib>

#include "tests/support/standard_services.h"

namespace testing_support {

void HeadlessTest::SetUp() {
    engine::Log::SetConsoleEnabled(false);
    dataDir_ = std::make_unique<TempDir>();
    log_ = std::make_unique<engine::LogCapture>();
    StartEngine();
}

void HeadlessTest::TearDown() {
    engine_.reset();
    log_.reset();
    dataDir_.reset();
    engine::Log::SetConsoleEnabled(true);
}

engine::EngineConfig HeadlessTest::MakeConfig() {
    engine::EngineConfig config;
    config.headless = true;
    // The tests look at trails and particles as a window would draw them.
    config.headlessEffects = true;
    config.seed = 12345;
    config.dataDir = dataDir_->path();
    if (const char* assets = std::getenv("RINGFALL_ASSETS")) config.assetsDir = assets;
    return config;
}

void HeadlessTest::InstallServices(engine::Engine& engine) {
    InstallStandardServices(engine);
}

void HeadlessTest::StartEngine() {
    engine_ = std::make_unique<engine::Engine>(MakeConfig());
    InstallServices(*engine_);
}

void HeadlessTest::RestartEngine() {
    // The old engine must be gone before the new one opens the same data directory; assigning over
    // engine_ alone would create the new one first.
    engine_.reset();
    StartEngine();
}

void HeadlessTest::RunFrames(int n) {
    for (int i = 0; i < n; ++i)
        engine_->Frame();
}

bool HeadlessTest::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        engine_->Frame();
        // Checked only after a frame, so at least one runs even if the condition already holds.
        if (done()) return true;
    }
    return false;
}

}  // namespace testing_support
