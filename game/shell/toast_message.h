#pragma once
// Short Android toasts from the main thread: the request is handed to the activity's UI thread
// with its own copy of the text, where the toast is made and shown. Created on first use (an
// AutoSingleton); off Android every request does nothing.
#include <optional>
#include <string>

#include "engine/platform/android_java_object.h"
#include "game/shell/singleton.h"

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
    std::string _toastString;
    // Set at initialization, before any request, and only read afterwards: each request's task
    // takes its own copy of the context to the UI thread.
    engine::android::AndroidJavaObject _currentActivity;
    std::optional<engine::android::AndroidJavaClass> _nexaPlayer;
    engine::android::AndroidJavaObject _context;
};
