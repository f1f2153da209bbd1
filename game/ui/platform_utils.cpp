/*
 * Reaches Android's Java classes through the bridge to show a short toast, using the application
 * context taken from the current activity.
 */
#include "game/ui/platform_utils.h"

#include "engine/platform/android_java_bridge.h"

engine::android::AndroidJavaObject PlatformUtils::Context() {
    using engine::android::AndroidJavaBridge;
    return engine::android::AndroidJavaClass(AndroidJavaBridge::kPlayerClass)
        .GetStatic<engine::android::AndroidJavaObject>(AndroidJavaBridge::kCurrentActivityField)
        .Call<engine::android::AndroidJavaObject>("getApplicationContext");
}

void PlatformUtils::ShowToast(const std::string& message) {
    const engine::android::AndroidJavaClass toast("android.widget.Toast");
    const engine::android::AndroidJavaObject javaString("java.lang.String", {message});
    // makeText only creates the toast; it appears once show is called on the returned object.
    toast
        .CallStatic<engine::android::AndroidJavaObject>("makeText", Context(), javaString,
                                                        toast.GetStatic<int>("LENGTH_SHORT"))
        .Call("show");
}
