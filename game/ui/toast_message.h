#pragma once
// Short Android toasts from the main thread: the request is handed to the activity's UI thread
// with its own copy of the text, where the toast is made and shown. Created on first use (an
// AutoSingleton); off Android every request does nothing.
#include <optional>
#include <string>

#include "engine/platform/android_java_object.h"
#include "game/progress/singleton.h"

class ToastMessage : public AutoSingleton<ToastMessage> {
  public:
    /// Shows `toastString` as a short toast on Android; does nothing elsewhere. Main thread.
    static void ShowToastOnUiThread(const std::string& toastString);

    /// The text of the latest request.
    const std::string& ToastString() const { return _toastString; }

  protected:
    /// On Android, looks the activity and the application context up once.
    void OnInit() override;

  private:
    /// What the toast step needs on the UI thread, copied into each request: set at
    /// initialization, before any request, and never written again.
    struct ToastStep {
        std::string textForm;  ///< The component's text form, for the log line.
        engine::android::AndroidJavaObject context;
    };
    /// Makes and shows the toast; runs on the UI thread.
    static void ShowToast(const ToastStep& step, const std::string& text);

    std::string _toastString;
    engine::android::AndroidJavaObject _currentActivity;
    std::optional<engine::android::AndroidJavaClass> _nexaPlayer;
    engine::android::AndroidJavaObject _context;
};
