#include "udebug/toast_message.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/platform/android_toast.h"
#include "engine/platform/platform.h"

namespace quillo::qudebug {

namespace {

bool OnAndroid() {
    return engine::CurrentPlatform().platform() == engine::RuntimePlatform::Android;
}

}  // namespace

void ToastMessage::Start() {
    if (OnAndroid()) LookUpHandles();
}

void ToastMessage::LookUpHandles() {
    if (_nexaPlayer) return;
    engine::android::ToastHandles handles = engine::android::ToastHandles::LookUp();
    _nexaPlayer = handles.player;
    _currentActivity = std::move(handles.currentActivity);
    _context = std::move(handles.context);
}

void ToastMessage::ShowToastOnUiThread(const std::string& text) {
    if (!OnAndroid()) return;
    ToastMessage* self = Instance();
    if (!self) {
        engine::Log::Warning("No ToastMessage of the logging package in the scene; toast dropped: " + text);
        return;
    }
    // A message written before the toast object's first frame (another object's start) finds the
    // handles not yet looked up: a task posted to a null activity would never run.
    self->LookUpHandles();
    self->_toastString = text;
    // A component's text form names its object: "ToastMessage (ToastMessage)".
    engine::android::PostToastToUiThread(self->_currentActivity,
                                         self->gameObject().name() + " (" + self->TypeName() + ")",
                                         self->_context, text);
}

}  // namespace quillo::qudebug
