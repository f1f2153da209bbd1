#pragma once
// The logging package's toast output on Android: a component of the first scene, kept for the
// whole run, that hands each toast to the activity's UI thread with its own text. It is not made
// on demand: without one in the scenes, toasts are dropped with a warning. Off Android every
// request does nothing.
#include <optional>
#include <string>

#include "engine/platform/android_java_object.h"
#include "udebug/udebug_utilities.h"

namespace quillo::qudebug {

class ToastMessage : public Singleton<ToastMessage> {
  public:
    /// Shows `text` as a short toast on Android; does nothing elsewhere. Main thread.
    static void ShowToastOnUiThread(const std::string& text);

    /// The text of the latest request.
    const std::string& ToastString() const { return _toastString; }

  protected:
    /// On Android, looks the activity and the application context up.
    void Start() override;

  private:
    /// Looks the handles up unless that has been done (a request may come before the start).
    void LookUpHandles();

    std::string _toastString;
    // Set once on the main thread, before the first request is posted, and only read afterwards:
    // each request's task takes its own copy of the context.
    engine::android::AndroidJavaObject _currentActivity;
    engine::android::AndroidJavaObject _context;
    std::optional<engine::android::AndroidJavaClass> _nexaPlayer;
};

}  // namespace quillo::qudebug
