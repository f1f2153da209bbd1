/*
 * Looks up the registered manager at each call and turns a missing manager or panel into an
 * exception, so callers get a reference and need no null check.
 */
#include "game/shell/shared_ui_manager.h"

#include <string>

#include "engine/core/errors.h"

namespace {

SharedUIManager& Registered() {
    SharedUIManager* manager = SharedUIManager::Instance();
    if (!manager)
        throw engine::InvalidOperationError(
            "No SharedUIManager is registered; it belongs in the first scene.");
    return *manager;
}

// The text in what ends the message, as in "SharedUIManager has no fade panel.", and so tells
// which slot is empty.
template <class T>
T& Required(const engine::Ref<T>& panel, const char* what) {
    if (T* p = panel.get()) return *p;
    throw engine::InvalidOperationError(std::string("SharedUIManager has no ") + what + ".");
}

}  // namespace

FadeEffectPanel& SharedUIManager::FadeEffectPanel() {
    return Required(Registered()._fadeEffectPanel, "fade panel");
}

PopUpPanel& SharedUIManager::PopUpPanel() {
    return Required(Registered()._popUpPanel, "pop-up panel");
}

ShowHidable& SharedUIManager::ConsentPanel() {
    return Required(Registered()._consentPanel, "consent panel");
}
