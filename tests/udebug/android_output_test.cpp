// The toast outputs of the logging package and of the game's copy: what each shows on Android
// (through the emulated bridge and its UI thread), several messages in a row each with its own
// text, and nothing anywhere else. Also run under ThreadSanitizer.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/lifetime.h"
#include "engine/core/world.h"
#include "game/debug/android_debugger.h"
#include "game/debug/u_debug.h"
#include "tests/support/toast_watch_test.h"
#include "udebug/android_debugger.h"
#include "udebug/developer_debug_outputs.h"
#include "udebug/toast_message.h"
#include "udebug/u_debug.h"

namespace {

using engine::LogLevel;
using testing::ElementsAre;
using PackageToast = quillo::qudebug::ToastMessage;

/// The shipped logging settings on a chosen platform, with the toasts that reach the screen; the
/// developer's switch for toasts is on unless a test turns it off.
class AndroidOutputTest : public testing_support::ToastWatchTest {
  protected:
    void InstallServices(engine::Engine& e) override {
        ToastWatchTest::InstallServices(e);
        if (developer) e.AddService<quillo::qudebug::DeveloperDebugOutputs>();
    }
    /// Whether the next engine has the developer's switch (InstallServices reads it).
    bool developer = true;
    /// The package's toast object, as the first scene holds it.
    PackageToast& AddPackageToast() {
        return engine::GameObject::Create("ToastMessage").AddComponent<PackageToast>();
    }
    int Lines(const std::string& text) {
        int n = 0;
        for (const auto& e : log().Snapshot())
            n += e.message == text ? 1 : 0;
        return n;
    }
};

TEST_F(AndroidOutputTest, ShippedSettingsKeepTheProvidersLinesInTheLogOnAndroidWithoutTheSwitch) {
    developer = false;
    RestartOn("android");
    PackageToast& toast = AddPackageToast();
    RunFrames(1);
    quillo::qudebug::UDebug::Debug("Admob - Reward Ads Loaded");
    RunFrames(130);
    EXPECT_TRUE(shown.empty()) << "a player sees no debug line";
    EXPECT_TRUE(toast.ToastString().empty());
    EXPECT_EQ(Lines("Admob - Reward Ads Loaded :[]"), 1) << "the log keeps it";
}

TEST_F(AndroidOutputTest, WithTheDevelopersSwitchTheProvidersLinesAreToastsAndLogLines) {
    PackageToast& toast = AddPackageToast();
    RunFrames(1);  // its start looks the activity up
    quillo::qudebug::UDebug::Debug("Admob - Interstitial Loaded");
    EXPECT_EQ(toast.ToastString(), "Admob - Interstitial Loaded :[]");
    EXPECT_EQ(Lines("Admob - Interstitial Loaded :[]"), 1) << "the log output is listed for Android too";
    RunUntilShown(1);
    EXPECT_THAT(shown, ElementsAre("Admob - Interstitial Loaded :[]"));
    EXPECT_EQ(Lines("ToastMessage (ToastMessage): Running on UI thread"), 1);
    EXPECT_EQ(log().Count(LogLevel::Warning) + log().Count(LogLevel::Error), 0);
}

TEST_F(AndroidOutputTest, MessagesInARowEachShowTheirOwnTextInTheirOrder) {
    AddPackageToast();
    // Asked for before the toast object's first frame: the handles are looked up on the spot.
    const std::vector<std::string> messages = {"Nexa - Start Initialization",
                                               "Nexa - Initialization Completed", "Nexa - Reward Ads Loaded",
                                               "Nexa - Interstitial Ads Loaded"};
    for (const std::string& m : messages)
        quillo::qudebug::UDebug::Debug(m);
    EXPECT_EQ(PackageToast::Instance()->ToastString(), "Nexa - Interstitial Ads Loaded :[]")
        << "only the latest";
    RunUntilShown(messages.size());
    EXPECT_THAT(shown, ElementsAre("Nexa - Start Initialization :[]", "Nexa - Initialization Completed :[]",
                                   "Nexa - Reward Ads Loaded :[]", "Nexa - Interstitial Ads Loaded :[]"));
    // One line for each of the four messages: they are not merged into one runnable, although the
    // singleton's text was overwritten three times.
    EXPECT_EQ(Lines("ToastMessage (ToastMessage): Running on UI thread"), 4);
}

TEST_F(AndroidOutputTest, AnAndroidDebuggerWritesItsBuiltTextWithContextAndTags) {
    AddPackageToast();
    quillo::qudebug::DebuggerSettings settings;
    // Without this the brackets would stay empty and the expected text would be "Landed -
    // Ball:[]".
    settings._debugTags = true;
    // Built directly rather than through UDebug, so the settings given here decide the text and
    // the shipped configuration plays no part.
    quillo::qudebug::AndroidDebugger debugger(settings);
    engine::GameObject& ball = engine::GameObject::Create("Ball");
    debugger.Debug("Landed", quillo::qudebug::DebugContext(&ball), {"Ads", "Net"});
    RunUntilShown(1);
    EXPECT_THAT(shown, ElementsAre("Landed - Ball:[Ads,Net]"));
}

TEST_F(AndroidOutputTest, WithoutThePackagesToastObjectAToastIsDroppedWithAWarning) {
    // Called with no toast object in the scene. The game's ToastMessage would create its singleton
    // at this point; the package's version logs a warning instead.
    PackageToast::ShowToastOnUiThread("lost");
    // Long enough for a toast that was queued after all to show up in `shown`.
    RunFrames(130);
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(log().Contains(LogLevel::Warning, "No ToastMessage of the logging package"));
    EXPECT_EQ(engine().world().Find("ToastMessage"), nullptr) << "it is not made on demand";
}

TEST_F(AndroidOutputTest, TheGamesCopyToastsTheMessageAndItsLiveContextsName) {
    engine::GameObject& ball = engine::GameObject::Create("Ball");
    engine::GameObject& gone = engine::GameObject::Create("Gone");
    // The reference is taken while the object is alive and outlives it. The name must then be left
    // out, so the second message below reads "Landed", just like the one without a context.
    const DebugContext goneRef(&gone);
    engine::DestroyImmediate(gone);
    ASSERT_NE(::UDebug::CurrentDebugger(), nullptr);
    // The leading :: picks the game's own classes, not the package's classes of the same name. The
    // cast shows which output was chosen for Android.
    EXPECT_NE(dynamic_cast<::AndroidDebugger*>(::UDebug::CurrentDebugger()), nullptr);
    ::UDebug::Debug("Landed", DebugContext(&ball));
    ::UDebug::Debug("Landed", goneRef);
    ::UDebug::Debug("Landed");
    RunUntilShown(3);
    EXPECT_THAT(shown, ElementsAre("Landed - Ball", "Landed", "Landed"));
    // The prefix starts with "T", the name of the game singleton's object, whereas the package's
    // lines start with "ToastMessage". This tells which of the two carried the toasts.
    EXPECT_EQ(Lines("T (ToastMessage): Running on UI thread"), 3) << "through the game's own ToastMessage";
}

TEST_F(AndroidOutputTest, OffAndroidNoToastOutputShowsOrMakesAnything) {
    for (const char* other : {"linux", "ios", "windows"}) {
        RestartOn(other);
        // The toast object is present on purpose: without it, silence could simply mean that the
        // package had no object to toast with.
        PackageToast& toast = AddPackageToast();
        RunFrames(1);
        PackageToast::ShowToastOnUiThread("nothing");
        // Both Android outputs are called directly, past the choice of outputs per platform, so
        // they have to hold back by themselves.
        quillo::qudebug::AndroidDebugger().Debug("nothing", {}, {});
        ::AndroidDebugger().Debug("nothing", DebugContext());
        quillo::qudebug::UDebug::Debug("desktop line");
        RunFrames(10);
        EXPECT_TRUE(shown.empty()) << other;
        // Not even the text is stored, so the request is dropped before it changes the object.
        EXPECT_TRUE(toast.ToastString().empty()) << other;
        EXPECT_EQ(engine().world().Find("T"), nullptr) << other << ": no game toast singleton either";
        // Being off Android is a normal case and is not reported, in contrast to a missing toast
        // object on Android, which logs a warning.
        EXPECT_EQ(log().Count(LogLevel::Warning) + log().Count(LogLevel::Error), 0) << other;
    }
}

}  // namespace
