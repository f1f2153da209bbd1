/*
 * Looks up the Java activity and application context once, then turns each request into a runnable
 * posted to the activity's UI thread. The request is recorded on the calling thread, and the toast
 * itself is built later from what the runnable carries.
 */
#include "game/ui/toast_message.h"

#include "engine/core/log.h"
#include "engine/platform/android_java_bridge.h"
#include "engine/platform/platform.h"

namespace {

bool OnAndroid() {
    return engine::CurrentPlatform().platform() == engine::RuntimePlatform::Android;
}

}  // namespace

void ToastMessage::OnInit() {
    AutoSingleton<ToastMessage>::OnInit();
    // Elsewhere the Java handles stay empty; ShowToastOnUiThread makes the same check before it
    // touches them.
    if (!OnAndroid()) return;
    _nexaPlayer.emplace(engine::android::AndroidJavaBridge::kPlayerClass);
    _currentActivity = _nexaPlayer->GetStatic<engine::android::AndroidJavaObject>(
        engine::android::AndroidJavaBridge::kCurrentActivityField);
    _context = _currentActivity.Call<engine::android::AndroidJavaObject>("getApplicationContext");
    engine::Log::Info("Current Activity : " + _currentActivity.ToString());
}

void ToastMessage::ShowToastOnUiThread(const std::string& toastString) {
    if (!OnAndroid()) return;
    ToastMessage& self = *Instance();
    self._toastString = toastString;
    // A component's text form names its object: "T (ToastMessage)".
    const ToastStep step{self.gameObject().name() + " (" + self.TypeName() + ")", self._context};
    // The runnable may run after this call has returned, so it captures copies; the next request
    // can overwrite _toastString meanwhile.
    const std::string text = toastString;
    self._currentActivity.Call("runOnUiThread",
                               engine::android::AndroidJavaRunnable([step, text] { ShowToast(step, text); }));
}

// Static, and works from its arguments alone, so the UI thread reads no field of the component.
void ToastMessage::ShowToast(const ToastStep& step, const std::string& text) {
    engine::Log::Info(step.textForm + ": Running on UI thread");
    const engine::android::AndroidJavaClass toast("android.widget.Toast");
    const engine::android::AndroidJavaObject javaString("java.lang.String", {text});
    toast
        .CallStatic<engine::android::AndroidJavaObject>("makeText", step.context, javaString,
                                                        toast.GetStatic<int>("LENGTH_SHORT"))
        .Call("show");
}
