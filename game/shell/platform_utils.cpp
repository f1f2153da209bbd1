/*
 * Fetches the application context through the Java bridge and hands it to the engine's toast call.
 */
#include "game/shell/platform_utils.h"

#include "engine/platform/android_java_bridge.h"
#include "engine/platform/android_toast.h"

engine::android::AndroidJavaObject PlatformUtils::Context() {
    using engine::android::AndroidJavaBridge;
    // Goes from the player class to its static activity field, then asks that activity for its
    // application context.
    return engine::android::AndroidJavaClass(AndroidJavaBridge::Running().playerClass())
        .GetStatic<engine::android::AndroidJavaObject>(AndroidJavaBridge::kCurrentActivityField)
        .Call<engine::android::AndroidJavaObject>("getApplicationContext");
}

void PlatformUtils::ShowToast(const std::string& message) {
    engine::android::ShowShortToast(Context(), message);
}
