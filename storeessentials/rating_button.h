#pragma once
// Sends the player to the game's page in the platform's app store so that they can rate it, and
// remembers that they went there ("Rated", kept for good). Usable on its own (a menu's "Rate us"
// button): put it on an object with an interface Button, and a click on that object opens the page.
#include <functional>
#include <string>

#include "engine/core/component.h"

namespace quillo::store {

class RatingButton : public engine::Component {
  public:
    /// The key the rated flag is kept under.
    static constexpr const char* RATED_KEY = "Rated";
    /// The start of Android's store address; the application id follows it.
    static constexpr const char* ANDROID_STORE_PREFIX = "market://details?id=";
    /// The iOS App Store's app page; the app id follows it.
    static constexpr const char* IOS_STORE_PREFIX = "https://apps.apple.com/app/id";

    /// Whether the player has been sent to the store page: true only when "Rated" holds 1.
    static bool Rated();
    static void SetRated(bool value);

    /// Opens the store page of the running platform through the platform's address opener and
    /// sets Rated once the opener says the page opened (the frame does not wait for it; a recorded
    /// address opens at once). When no page could be opened (no usable StoreSettings off Android,
    /// the opener refused or failed) the failure is logged and Rated stays as it was: the player
    /// never saw the page and may still be asked. `answered`, when given, then learns the outcome.
    static void OpenUrl(std::function<void(bool opened)> answered = {});
    /// The store page's address on the running platform; empty (with the error logged) when it
    /// cannot be made.
    static std::string StoreUrl();

    /// A pointer click on the button's object: opens the store page.
    void OnPointerClick();
    /// What the button does when a click's store page did not open (tell the player); may be empty.
    void SetOnOpenFailed(std::function<void()> onOpenFailed) { onOpenFailed_ = std::move(onOpenFailed); }

  protected:
    /// Listens to the object's Button (adding one when the object has none).
    void Awake() override;

  private:
    std::function<void()> onOpenFailed_;
};

}  // namespace quillo::store
