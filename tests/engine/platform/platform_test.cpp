#include "engine/platform/platform.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/platform/main_thread_dispatcher.h"
#include "engine/store/key_value_store.h"
#include "tests/support/headless_fixture.h"

namespace {

using engine::LogLevel;
using engine::Platform;
using engine::RuntimePlatform;

TEST(PlatformTest, TheOverrideSelectsThePlatformAndUnknownNamesAreRefused) {
    struct Case {
        const char* flag;
        RuntimePlatform platform;
        const char* name;
    };
    const Case cases[] = {
        {"", RuntimePlatform::Linux, "Linux"},
        {"linux", RuntimePlatform::Linux, "Linux"},
        {"android", RuntimePlatform::Android, "Android"},
        {"Android", RuntimePlatform::Android, "Android"},
        {"ios", RuntimePlatform::IPhonePlayer, "IPhonePlayer"},
        {"windows", RuntimePlatform::WindowsPlayer, "WindowsPlayer"},
        {"osx", RuntimePlatform::OSXPlayer, "OSXPlayer"},
        {"webgl", RuntimePlatform::WebGLPlayer, "WebGLPlayer"},
    };
    for (const Case& c : cases) {
        const Platform platform(c.flag);
        EXPECT_EQ(platform.platform(), c.platform) << c.flag;
        EXPECT_EQ(platform.platformName(), c.name) << c.flag;
    }
    EXPECT_EQ(Platform("").applicationIdentifier(), "") << "the engine has no application of its own";
    EXPECT_EQ(Platform("", "com.example.app").applicationIdentifier(), "com.example.app");
    for (const char* unknown : {"amiga", "androidx", " linux"}) {
        try {
            const Platform platform(unknown);
            ADD_FAILURE() << unknown << " was accepted";
        } catch (const engine::InvalidOperationError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("'") + unknown + "'"), std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find("android, ios, linux"), std::string::npos) << e.what();
        }
    }
}

TEST(PlatformTest, OpenURLPassesOnlyWebAndStoreAddressesAsOneArgument) {
    engine::Log::SetConsoleEnabled(false);
    Platform platform("");
    std::vector<std::vector<std::string>> calls;
    platform.SetOpener([&calls](const std::vector<std::string>& argv) {
        calls.push_back(argv);
        return true;
    });
    const char* accepted[] = {
        "https://play.google.com/store/apps/details?id=com.quillo.ringfall",
        "http://example.com/privacy-policy#top", "market://details?id=com.quillo.ringfall",
        "HTTPS://EXAMPLE.COM/$(whoami);&|`ls`",  // shell syntax is harmless in an argument vector
    };
    const std::string refused[] = {
        "file:///etc/passwd",
        "javascript:alert(1)",
        "; rm -rf ~",
        "",
        "https://example.com/a b",
        std::string("https://example.com/\n--help"),
        std::string("https://example.com/\0tail", 24),
        "http:/one-slash",
        "https:///no-host",
        "--version",
        "mailto:someone@example.com",
        "intent://details#Intent;end",
        "https://ex\xc3\xa4mple.com",
    };
    for (const char* url : accepted) {
        calls.clear();
        EXPECT_TRUE(platform.OpenURL(url)) << url;
        ASSERT_EQ(calls.size(), 1u) << url;
        EXPECT_EQ(calls[0], (std::vector<std::string>{"xdg-open", url}));
    }
    calls.clear();
    for (const std::string& url : refused) {
        engine::LogCapture log;
        EXPECT_FALSE(platform.OpenURL(url)) << url;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "only http, https and market")) << url;
    }
    EXPECT_TRUE(calls.empty());

    platform.SetOpener([](const std::vector<std::string>&) { return false; });
    EXPECT_FALSE(platform.OpenURL("https://example.com"));
    engine::Log::SetConsoleEnabled(true);
}

TEST(PlatformTest, WhileRecordingAddressesAreNotedAndTheOpenerIsNeverCalled) {
    engine::Log::SetConsoleEnabled(false);
    Platform platform("");
    EXPECT_FALSE(platform.recordingURLs()) << "a platform launches unless told otherwise";
    int launched = 0;
    platform.SetOpener([&launched](const std::vector<std::string>&) { return ++launched > 0; });
    std::vector<std::string> raised;
    auto sub = platform.urlOpened.Subscribe([&raised](const std::string& url) { raised.push_back(url); });

    EXPECT_TRUE(platform.OpenURL("https://example.com/launched"));
    platform.SetRecordingURLs(true);
    {
        engine::LogCapture log;
        EXPECT_TRUE(platform.OpenURL("market://details?id=com.quillo.ringfall"));
        EXPECT_TRUE(
            log.Contains(LogLevel::Info, "recorded, not launched: market://details?id=com.quillo.ringfall"));
        EXPECT_FALSE(platform.OpenURL("file:///etc/passwd")) << "the scheme check holds while recording";
    }
    EXPECT_EQ(launched, 1);
    const std::vector<std::string> expected = {"https://example.com/launched",
                                               "market://details?id=com.quillo.ringfall"};
    EXPECT_EQ(platform.openedURLs(), expected);
    EXPECT_EQ(raised, expected);

    // An opener that fails to start opened nothing: nothing is noted.
    platform.SetRecordingURLs(false);
    platform.SetOpener([](const std::vector<std::string>&) { return false; });
    EXPECT_FALSE(platform.OpenURL("https://example.com/failed"));
    EXPECT_EQ(platform.openedURLs().size(), 2u);
    engine::Log::SetConsoleEnabled(true);
}

using DispatcherTest = testing_support::HeadlessTest;

TEST_F(DispatcherTest, AHeadlessEngineRecordsTheAddressesItIsAskedToOpen) {
    EXPECT_TRUE(engine::CurrentPlatform().OpenURL("https://example.com/"));
    EXPECT_EQ(engine::CurrentPlatform().openedURLs(), (std::vector<std::string>{"https://example.com/"}));
    EXPECT_TRUE(log().Contains(LogLevel::Info, "OpenURL recorded, not launched: https://example.com/"));
}

TEST_F(DispatcherTest, CoreServicesAreInstalledWithTheStoreInTheDataDirectory) {
    EXPECT_EQ(engine::Store().path(), dataDir() / "prefs.sqlite3");
    EXPECT_EQ(engine::CurrentPlatform().platform(), RuntimePlatform::Linux);
    EXPECT_NE(engine().TryService<engine::Assets>(), nullptr);
    EXPECT_NE(engine().TryService<engine::MainThreadDispatcher>(), nullptr);
    EXPECT_TRUE(engine::CurrentPlatform().recordingURLs()) << "a headless engine launches nothing";
}

TEST_F(DispatcherTest, TasksRunInPostingOrderAtTheStartOfTheNextFrame) {
    auto& dispatcher = engine().Service<engine::MainThreadDispatcher>();
    std::vector<std::string> order;
    engine().scenes().RegisterScene("Probe", [&order] { order.push_back("scene built"); });
    engine().scenes().LoadScene("Probe");
    dispatcher.Post([&order] { order.push_back("first"); });
    dispatcher.Post([] { throw std::runtime_error("task broke"); });
    // A named string: g++ 12 at -O3 misreads a long literal copied inside nested lambdas as an
    // out-of-bounds copy (-Warray-bounds).
    static const std::string kPostedWhileDraining = "posted while draining";
    dispatcher.Post([&order, &dispatcher] {
        order.push_back("second");
        dispatcher.Post([&order] { order.push_back(kPostedWhileDraining); });
    });
    EXPECT_TRUE(order.empty());
    RunFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "scene built"}));
    EXPECT_TRUE(log().Contains(LogLevel::Error, "task broke"));
    RunFrames(1);
    EXPECT_EQ(order.back(), "posted while draining");
}

TEST_F(DispatcherTest, TasksPostedFromOtherThreadsAllRunOnTheMainThreadInTheirOrder) {
    auto& dispatcher = engine().Service<engine::MainThreadDispatcher>();
    constexpr int kThreads = 4;
    constexpr int kTasks = 500;
    std::vector<std::vector<int>> seen(kThreads);
    const auto mainThread = std::this_thread::get_id();
    bool allOnMain = true;
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < kTasks; ++i) {
                    dispatcher.Post([&, t, i] {
                        allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
                        seen[t].push_back(i);
                    });
                }
            });
        }
        // Frames run while the threads are still posting.
        while (dispatcher.pendingCount() < 10)
            std::this_thread::yield();
        RunFrames(2);
    }
    RunFrames(1);
    EXPECT_TRUE(allOnMain);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kTasks));
        for (int i = 0; i < kTasks; ++i)
            ASSERT_EQ(seen[t][i], i);
    }
}

TEST_F(DispatcherTest, ATaskPostedFromAnotherThreadAfterIdleFramesRunsInTheNextFrame) {
    auto& dispatcher = engine().Service<engine::MainThreadDispatcher>();
    for (int round = 0; round < 3; ++round) {
        RunFrames(2);  // nothing posted: BeginFrame finds nothing to run
        int ran = 0;
        std::thread([&] { dispatcher.Post([&ran] { ++ran; }); }).join();
        EXPECT_EQ(dispatcher.pendingCount(), 1u) << round;
        RunFrames(1);
        EXPECT_EQ(ran, 1) << round;
        EXPECT_EQ(dispatcher.pendingCount(), 0u) << round;
    }
}

}  // namespace
