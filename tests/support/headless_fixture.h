#pragma once
// The headless test fixture: an engine with a virtual clock, a fixed seed, a temporary data
// directory and a log capture, plus frame-stepping helpers.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

class HeadlessTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    /// Settings of the engine each test gets; override to change them.
    virtual engine::EngineConfig MakeConfig();
    /// Adds services to the new engine; override to add physics, input, audio...
    virtual void InstallServices(engine::Engine& engine);

    engine::Engine& engine() { return *engine_; }
    engine::LogCapture& log() { return *log_; }
    const std::filesystem::path& dataDir() const { return dataDir_->path(); }

    /// Runs `n` frames.
    void RunFrames(int n);
    /// Runs frames until `done` holds (checked after each frame); false when `maxFrames` ran out.
    bool RunUntil(const std::function<bool()>& done, int maxFrames);
    /// Destroys the engine and starts a new one on the same data directory (a restart of the app).
    void RestartEngine();

  private:
    void StartEngine();

    std::unique_ptr<TempDir> dataDir_;
    std::unique_ptr<engine::LogCapture> log_;
    std::unique_ptr<engine::Engine> engine_;
};

/// The fixture `Base` with one change to the settings its engines start with: `Change` is a
/// function of `engine::EngineConfig&`.
template <class Base, auto Change>
class Reconfigured : public Base {
  protected:
    engine::EngineConfig MakeConfig() override {
        engine::EngineConfig config = Base::MakeConfig();
        Change(config);
        return config;
    }
};

/// As the game runs headless: the work that only serves the picture (trails, particles, tints) is
/// skipped (the fixture itself runs it, so that tests can look at those components).
inline void WithoutHeadlessEffects(engine::EngineConfig& config) {
    config.headlessEffects = false;
}

}  // namespace testing_support
