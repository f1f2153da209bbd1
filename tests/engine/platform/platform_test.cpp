/*
 * Checks how the engine opens web addresses and how it hands tasks to its main thread. OpenURL()
 * refuses an address at once or accepts it; an accepted one is settled by later EndFrame() calls,
 * which poll what the opener returned, unless recording is on and the opener is skipped. The
 * platform tests build their own Platform and give it a scripted opener, while the dispatcher
 * tests use the fixture's headless engine and step it with RunFrames(). Console logging and PATH
 * belong to the whole process, so tests that change them set them back at the end.
 */
#include "engine/platform/platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/platform/main_thread_dispatcher.h"
#include "engine/store/key_value_store.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/temp_dir.h"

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
    // The whole name has to match: "androidx" would pass a prefix test and " linux" would pass a
    // trimming one. The error must quote the refused name and list the names that are known.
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

/// An opener that has answered `outcome` by the time it is first asked.
Platform::OpenerPoll Answers(std::optional<bool> outcome) {
    // The outcome is captured by value because the poll is called after this function has
    // returned.
    return [outcome] { return outcome; };
}

TEST(PlatformTest, OpenURLPassesOnlyWebAndStoreAddressesAsOneArgument) {
    engine::Log::SetConsoleEnabled(false);
    Platform platform("");
    std::vector<std::vector<std::string>> calls;
    platform.SetOpener([&calls](const std::vector<std::string>& argv) {
        calls.push_back(argv);
        return Answers(true);
    });
    const char* accepted[] = {
        "https://play.google.com/store/apps/details?id=com.quillo.ringfall",
        "http://example.com/privacy-policy#top", "market://details?id=com.quillo.ringfall",
        "HTTPS://EXAMPLE.COM/$(whoami);&|`ls`",  // shell syntax is harmless in an argument vector
    };
    // Held as std::string because one entry has a NUL byte inside. Its explicit length carries the
    // NUL and bytes after it; as a C string it would end there and read as an acceptable address.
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
        // The vector has exactly two elements, so the address reaches the opener unsplit and
        // unchanged. The last accepted entry shows that the scheme is matched without regard to
        // case, yet passed on as written.
        EXPECT_EQ(calls[0], (std::vector<std::string>{"xdg-open", url}));
    }
    calls.clear();
    for (const std::string& url : refused) {
        engine::LogCapture log;
        // Starts empty so that the check below tells "answered no" from "never answered": an empty
        // optional is not equal to false.
        std::optional<bool> answer;
        EXPECT_FALSE(platform.OpenURL(url, [&answer](bool opened) { answer = opened; })) << url;
        EXPECT_EQ(answer, false) << "a refused address is answered at once: " << url;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "only http, https and market")) << url;
    }
    // The list was cleared before the refused addresses were tried, so an empty list means the
    // opener was not reached for one of them.
    EXPECT_TRUE(calls.empty());
    engine::Log::SetConsoleEnabled(true);
}

TEST(PlatformTest, AnAddressCountsAsOpenedOnlyWhenTheOpenerSaysSoInALaterFrame) {
    engine::Log::SetConsoleEnabled(false);
    Platform platform("");
    std::vector<std::string> raised;
    std::vector<std::pair<std::string, bool>> heard;
    auto opened = platform.urlOpened.Subscribe([&raised](const std::string& url) { raised.push_back(url); });
    auto answered = platform.urlAnswered.Subscribe(
        [&heard](const std::string& url, bool ok) { heard.emplace_back(url, ok); });
    // The opener runs for two frames, then exits: with an error for the first address, with
    // success for the second; a third could not start at all.
    struct Case {
        const char* url;
        std::optional<bool> outcome;  ///< None: the opener did not start.
    };
    const Case cases[] = {{"https://example.com/fails", false},
                          {"https://example.com/opens", true},
                          {"https://example.com/never-started", std::nullopt}};
    for (const Case& c : cases) {
        // Counts the polls of this address. The poll holds it by reference, which works because
        // the address is settled before the loop body ends, as the pendingURLs() check confirms.
        int asked = 0;
        platform.SetOpener([&asked, c](const std::vector<std::string>&) -> Platform::OpenerPoll {
            // An empty poll is how an opener reports that it could not start. OpenURL() still
            // returns true for it, and the failure arrives through the callback in a later frame.
            if (!c.outcome) return {};
            // The first two polls give no answer and the third gives the outcome. With no poll in
            // the first EndFrame(), the answer comes in the third of the four frames run
            // afterwards, and the fourth shows that it is not repeated.
            return [&asked, c]() -> std::optional<bool> { return ++asked < 3 ? std::nullopt : c.outcome; };
        });
        std::vector<bool> told;
        EXPECT_TRUE(platform.OpenURL(c.url, [&told](bool ok) { told.push_back(ok); })) << c.url;
        EXPECT_TRUE(told.empty()) << "the frame goes on without waiting: " << c.url;
        platform.EndFrame();
        EXPECT_EQ(asked, 0) << "an opener is first asked in the frame after it started: " << c.url;
        EXPECT_TRUE(told.empty()) << c.url;
        for (int frame = 0; frame < 4; ++frame)
            platform.EndFrame();
        EXPECT_EQ(told, std::vector<bool>{c.outcome.value_or(false)}) << "told once: " << c.url;
        EXPECT_EQ(platform.pendingURLs(), 0u) << c.url;
    }
    // urlOpened is raised for successes only, while urlAnswered is raised for all three addresses,
    // including the one whose opener did not start.
    EXPECT_EQ(raised, std::vector<std::string>{"https://example.com/opens"}) << "only what opened is noted";
    EXPECT_EQ(platform.openedURLs(), raised);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_FALSE(heard[0].second);
    EXPECT_TRUE(heard[1].second);
    EXPECT_FALSE(heard[2].second);
    engine::Log::SetConsoleEnabled(true);
}

TEST(PlatformTest, TheDesktopOpenerIsWaitedForWithoutBlockingAndItsExitStatusDecides) {
    // A stand-in named xdg-open first on the search path, so the default opener spawns it.
    engine::Log::SetConsoleEnabled(false);
    const testing_support::TempDir folder("opener");
    const std::filesystem::path& bin = folder.path();
    // Copied into a string before the first setenv(), which may invalidate the pointer that
    // getenv() returned. The copy is also what restores the variable at the end.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
    struct Case {
        const char* script;
        bool opened;
    };
    // Success needs a normal exit with status 0. The last script kills its own shell, so it ends
    // by a signal with no exit status, and that must count as not opened.
    const Case cases[] = {
        {"exit 0", true}, {"exit 4", false}, {"sleep 0.3; exit 3", false}, {"kill -9 $$", false}};
    for (const Case& c : cases) {
        {
            // The inner scope closes the file before it is run. Besides flushing the text, this
            // matters because Linux refuses to execute a file that is still open for writing.
            std::ofstream opener(bin / "xdg-open");
            opener << "#!/bin/sh\n" << c.script << "\n";
        }
        std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
        Platform platform("");
        std::optional<bool> answer;
        const auto asked = std::chrono::steady_clock::now();
        ASSERT_TRUE(platform.OpenURL("https://example.com/", [&answer](bool opened) { answer = opened; }));
        // The limit lies below the 0.3 seconds that one script sleeps, so a call that waited for
        // that script to finish would fail here.
        EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(250))
            << "the call does not wait for the opener: " << c.script;
        // Ends as soon as the answer arrives. The bound of 500 frames with 10 ms pauses gives the
        // opener about five seconds; after that the answer is still empty and matches neither true
        // nor false.
        for (int frame = 0; frame < 500 && !answer; ++frame) {
            platform.EndFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(answer, c.opened) << c.script;
    }
    setenv("PATH", path.c_str(), 1);
    engine::Log::SetConsoleEnabled(true);
}

TEST(PlatformTest, WhileRecordingAddressesAreNotedAndTheOpenerIsNeverCalled) {
    engine::Log::SetConsoleEnabled(false);
    Platform platform("");
    EXPECT_FALSE(platform.recordingURLs()) << "a platform launches unless told otherwise";
    int launched = 0;
    platform.SetOpener([&launched](const std::vector<std::string>&) {
        ++launched;
        return Answers(true);
    });
    std::vector<std::string> raised;
    auto sub = platform.urlOpened.Subscribe([&raised](const std::string& url) { raised.push_back(url); });

    EXPECT_TRUE(platform.OpenURL("https://example.com/launched"));
    // Two frames are needed: the first does not poll a new opener, the second polls it and gets
    // true. The launched address is therefore noted before recording begins, which fixes the order
    // expected below.
    platform.EndFrame();
    platform.EndFrame();
    platform.SetRecordingURLs(true);
    {
        engine::LogCapture log;
        std::optional<bool> answer;
        EXPECT_TRUE(platform.OpenURL("market://details?id=com.quillo.ringfall",
                                     [&answer](bool opened) { answer = opened; }));
        EXPECT_EQ(answer, true) << "a recorded address opens at once";
        EXPECT_TRUE(
            log.Contains(LogLevel::Info, "recorded, not launched: market://details?id=com.quillo.ringfall"));
        EXPECT_FALSE(platform.OpenURL("file:///etc/passwd")) << "the scheme check holds while recording";
    }
    EXPECT_EQ(launched, 1);
    // Launched and recorded addresses share one list and one event, in the order they opened. The
    // address refused during recording is in neither.
    const std::vector<std::string> expected = {"https://example.com/launched",
                                               "market://details?id=com.quillo.ringfall"};
    EXPECT_EQ(platform.openedURLs(), expected);
    EXPECT_EQ(raised, expected);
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
    // A throwing task is logged as an error and must not stop the tasks behind it, so "second"
    // still runs in the same frame.
    dispatcher.Post([] { throw std::runtime_error("task broke"); });
    // A named string: g++ 12 at -O3 misreads a long literal copied inside nested lambdas as an
    // out-of-bounds copy (-Warray-bounds).
    static const std::string kPostedWhileDraining = "posted while draining";
    // A task posted while the queue is being drained waits for the next frame. If it joined the
    // current drain, a task that keeps posting itself would hold the frame forever.
    dispatcher.Post([&order, &dispatcher] {
        order.push_back("second");
        dispatcher.Post([&order] { order.push_back(kPostedWhileDraining); });
    });
    EXPECT_TRUE(order.empty());
    RunFrames(1);
    // The loaded scene is built after the waiting tasks but within the same frame, although
    // LoadScene() was called before the first Post().
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "scene built"}));
    EXPECT_TRUE(log().Contains(LogLevel::Error, "task broke"));
    RunFrames(1);
    EXPECT_EQ(order.back(), "posted while draining");
}

TEST_F(DispatcherTest, TasksPostedFromOtherThreadsAllRunOnTheMainThreadInTheirOrder) {
    auto& dispatcher = engine().Service<engine::MainThreadDispatcher>();
    constexpr int kThreads = 4;
    constexpr int kTasks = 500;
    // Only the posted tasks write here and to allOnMain. As long as they all run on the main
    // thread, no lock is needed.
    std::vector<std::vector<int>> seen(kThreads);
    const auto mainThread = std::this_thread::get_id();
    bool allOnMain = true;
    {
        // Leaving this scope joins the threads, so all 4 * 500 = 2000 posts have been made before
        // the last RunFrames(1) empties the queue.
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // The thread number is captured by value because the loop goes on changing t while the
            // thread runs.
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
    // Order is promised per posting thread only; tasks of different threads may interleave. The
    // size check catches a lost or doubled task, the loop a swapped one.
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
        // Joining at once makes the post complete before the count is read, so exactly one task
        // must be waiting.
        std::thread([&] { dispatcher.Post([&ran] { ++ran; }); }).join();
        EXPECT_EQ(dispatcher.pendingCount(), 1u) << round;
        RunFrames(1);
        EXPECT_EQ(ran, 1) << round;
        EXPECT_EQ(dispatcher.pendingCount(), 0u) << round;
    }
}

}  // namespace
