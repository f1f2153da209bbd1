#pragma once
// The Java calls every short toast takes, written once for the game's toasts and the logging
// package's: the running activity and its application context are looked up on the main thread,
// and each toast goes to the activity's UI thread as a task that carries its own text.
#include <optional>
#include <string>

#include "engine/platform/android_java_object.h"

namespace engine::android {

/// The handles a toast needs. Looked up once and only read afterwards, so copies may cross to the
/// UI thread with each task.
struct ToastHandles {
    std::optional<AndroidJavaClass> player;  ///< The engine's player activity class.
    AndroidJavaObject currentActivity;       ///< Its static "currentActivity".
    AndroidJavaObject context;               ///< The activity's "getApplicationContext".

    /// Looks the three up through the bridge; throws AndroidJavaException off Android.
    static ToastHandles LookUp();
};

/// Asks `activity` to run on its UI thread a task holding its own copies of `textForm`, `context`
/// and `text`: it writes "<textForm>: Running on UI thread" to the engine log, then shows `text`
/// as a short toast. Returns at once.
void PostToastToUiThread(const AndroidJavaObject& activity, std::string textForm, AndroidJavaObject context,
                         std::string text);

/// Makes `text` a short toast with `context` and shows it, from the calling thread (a phone allows
/// that only on its UI thread): android.widget.Toast.makeText with LENGTH_SHORT, then show.
void ShowShortToast(const AndroidJavaObject& context, const std::string& text);

}  // namespace engine::android
