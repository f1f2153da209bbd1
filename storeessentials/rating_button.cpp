/*
 * Opens the running platform's store page and records that the player went there. A click reaches
 * OnPointerClick through the listener added in Awake; OpenUrl then builds the address with
 * StoreUrl and hands it to the platform's opener. The opener's answer decides whether the rated
 * flag is set or a warning is logged, and is then passed to the caller's callback.
 */
#include "storeessentials/rating_button.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/platform/platform.h"
#include "engine/ui/button.h"
#include "storeessentials/pref_manager.h"
#include "storeessentials/store_settings.h"

namespace quillo::store {

bool RatingButton::Rated() {
    return PrefManager::GetBool(RATED_KEY);
}

void RatingButton::SetRated(bool value) {
    PrefManager::SetBool(RATED_KEY, value);
}

std::string RatingButton::StoreUrl() {
    engine::Platform& platform = engine::CurrentPlatform();
    // Android's address needs only the application id, so StoreSettings is not consulted there.
    if (platform.platform() == engine::RuntimePlatform::Android)
        return ANDROID_STORE_PREFIX + platform.applicationIdentifier();
    const StoreSettings* settings = StoreSettings::Default();
    if (!settings) {
        engine::Log::Error("The store page cannot be opened without usable \"StoreSettings\" (see above).");
        return {};
    }
    return IOS_STORE_PREFIX + settings->IosAppId();
}

void RatingButton::OpenUrl(std::function<void(bool opened)> answered) {
    const std::string url = StoreUrl();
    if (url.empty()) {
        // With no address the callback gets false before OpenUrl returns, and the rated flag is
        // left alone.
        if (answered) answered(false);
        return;
    }
    engine::CurrentPlatform().OpenURL(url, [url, answered = std::move(answered)](bool opened) {
        if (opened) {
            SetRated(true);
        } else {
            engine::Log::Warning("The store page " + url +
                                 " did not open; the player can still be asked to rate.");
        }
        if (answered) answered(opened);
    });
}

void RatingButton::OnPointerClick() {
    // The answer may come after this component is gone, so self is tested before its handler is
    // used.
    OpenUrl([self = engine::Ref<RatingButton>(this)](bool opened) {
        if (!opened && self && self->onOpenFailed_) self->onOpenFailed_();
    });
}

void RatingButton::Awake() {
    auto* button = GetComponent<engine::ui::Button>();
    if (!button) button = &gameObject().AddComponent<engine::ui::Button>();
    button->AddListener([self = engine::Ref<RatingButton>(this)] {
        // A switched-off rating button takes no clicks, as with any pointer handler.
        if (self && self->isActiveAndEnabled()) self->OnPointerClick();
    });
}

}  // namespace quillo::store
