/*
 * Shows a short toast through the Java handles: LookUp gathers the activity and context,
 * PostToastToUiThread sends them with the text as a runnable, and that task calls ShowShortToast.
 */
#include "engine/platform/android_toast.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/platform/android_java_bridge.h"

namespace engine::android {

ToastHandles ToastHandles::LookUp() {
    ToastHandles handles;
    handles.player.emplace(AndroidJavaBridge::Running().playerClass());
    handles.currentActivity =
        handles.player->GetStatic<AndroidJavaObject>(AndroidJavaBridge::kCurrentActivityField);
    handles.context = handles.currentActivity.Call<AndroidJavaObject>("getApplicationContext");
    return handles;
}

void PostToastToUiThread(const AndroidJavaObject& activity, std::string textForm, AndroidJavaObject context,
                         std::string text) {
    // The captures own their data because the task may run after this function has returned.
    activity.Call("runOnUiThread",
                  AndroidJavaRunnable(
                      [textForm = std::move(textForm), context = std::move(context), text = std::move(text)] {
                          Log::Info(textForm + ": Running on UI thread");
                          ShowShortToast(context, text);
                      }));
}

void ShowShortToast(const AndroidJavaObject& context, const std::string& text) {
    const AndroidJavaClass toast("android.widget.Toast");
    // Wrapped by hand, since passing `text` directly would hand makeText a plain string value
    // instead of a Java object.
    const AndroidJavaObject javaString("java.lang.String", {text});
    toast.CallStatic<AndroidJavaObject>("makeText", context, javaString, toast.GetStatic<int>("LENGTH_SHORT"))
        .Call("show");
}

}  // namespace engine::android
