#pragma once
// Small Android helpers on the platform's Java bridge.
#include <string>

#include "engine/platform/android_java_object.h"

class PlatformUtils {
  public:
    /// The application context, looked up afresh on every read.
    static engine::android::AndroidJavaObject Context();
    /// Shows `message` as a short toast from the calling thread: no platform check and no hop to
    /// the UI thread, so it works only where a toast can be made (on the UI thread; elsewhere the
    /// bridge throws, as the phone does).
    static void ShowToast(const std::string& message);
};
