#pragma once
// A headless engine on a chosen platform (Android unless a test says otherwise) that records every
// toast the emulated Android bridge puts on screen.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/platform/android_java_bridge.h"
#include "tests/support/headless_fixture.h"

namespace testing_support {

class ToastWatchTest : public HeadlessTest {
  protected:
    engine::EngineConfig MakeConfig() override {
        engine::EngineConfig config = HeadlessTest::MakeConfig();
        config.platform = platform;
        return config;
    }
    void SetUp() override {
        HeadlessTest::SetUp();
        Watch();
    }
    /// Records from now on the toasts that appear on screen (none off Android, where the bridge is
    /// closed), forgetting those seen so far.
    void Watch() {
        shown.clear();
        if (auto* bridge = engine().TryService<engine::android::AndroidJavaBridge>())
            sub = bridge->toastShown.Subscribe([this](const std::string& text) { shown.push_back(text); });
    }
    /// Starts the app again on `platformName` (same data) and watches its toasts.
    void RestartOn(const std::string& platformName) {
        platform = platformName;
        RestartEngine();
        Watch();
    }
    /// Runs until `count` toasts have been on screen (each stays two seconds).
    void RunUntilShown(std::size_t count) {
        ASSERT_TRUE(RunUntil([&] { return shown.size() >= count; }, static_cast<int>(count) * 130 + 10))
            << shown.size() << " shown";
    }

    /// The platform the next engine starts on (MakeConfig reads it).
    std::string platform = "android";
    /// The texts of the toasts shown since Watch, in order.
    std::vector<std::string> shown;
    engine::Subscription sub;
};

}  // namespace testing_support
