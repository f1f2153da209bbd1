/*
 * Looks up the Java objects a toast needs once, at initialization, and uses them again for each
 * request. Off Android both steps return early, so the handles stay empty and are not read.
 */
#include "game/shell/toast_message.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/platform/android_toast.h"
#include "engine/platform/platform.h"

namespace {

bool OnAndroid() {
    return engine::CurrentPlatform().platform() == engine::RuntimePlatform::Android;
}

}  // namespace

void ToastMessage::OnInit() {
    AutoSingleton<ToastMessage>::OnInit();
    if (!OnAndroid()) return;
    engine::android::ToastHandles handles = engine::android::ToastHandles::LookUp();
    _nexaPlayer = handles.player;
    _currentActivity = std::move(handles.currentActivity);
    _context = std::move(handles.context);
    engine::Log::Info("Current Activity : " + _currentActivity.ToString());
}

void ToastMessage::ShowToastOnUiThread(const std::string& toastString) {
    if (!OnAndroid()) return;
    // The first request creates the component here, and that runs OnInit, so the activity and
    // context are set before they are used below.
    ToastMessage& self = *Instance();
    self._toastString = toastString;
    // A component's text form names its object: "T (ToastMessage)".
    engine::android::PostToastToUiThread(self._currentActivity,
                                         self.gameObject().name() + " (" + self.TypeName() + ")",
                                         self._context, toastString);
}
