#pragma once
// The store-rating interface as the game builds it: the "Enjoying the game?" pop-up on the shared
// canvas of the first scene (above the level's own panels, below the fade), the prompt that shows
// it at the start of the level after a passed one, and a stand-alone "Rate us" button for menus:
//   quillo::store::RatingButton& rate = BuildRatingButton(kit, settingsCard);
//   rate.GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition({0.f, -200.f});
#include <string>

namespace engine {
class GameObject;
}
namespace quillo::store {
class RatingButton;
}
namespace quillo::store::helpers {
class RatingPopUp;
}
class RatingPrompt;
class UiKit;
struct SharedUi;

/// Names of the pop-up's objects (the autopilot and tests find its buttons by them).
namespace rating_ui {
inline constexpr const char* kPopUpName = "RatingPopUp";
inline constexpr const char* kRateButtonName = "RatingRate";
inline constexpr const char* kLaterButtonName = "RatingLater";
inline constexpr const char* kTitle = "Enjoying the game?";
inline constexpr const char* kMessage = "Tell others with a rating in the store. It only takes a moment.";
/// What the shared pop-up says when the store page did not open.
inline constexpr const char* kNotOpenedTitle = "Store page";
inline constexpr const char* kNotOpenedMessage = "Couldn't open the store page. Please try again later.";
}  // namespace rating_ui

/// Builds the hidden rating pop-up on `canvas`: a modal backdrop, a card with stars, title and
/// message, and the Later and Rate buttons bound to the pop-up.
quillo::store::helpers::RatingPopUp& BuildRatingPopUp(const UiKit& kit, engine::GameObject& canvas);

/// Builds the rating pop-up on the shared canvas of the first scene and, beside it under the
/// shared manager's object (kept across loads, gone with a duplicate manager), the prompt that
/// counts ended levels and, once a passed level has made the pop-up available, shows it at the start
/// of the next level.
RatingPrompt& BuildRatingPrompt(const UiKit& kit, const SharedUi& shared);

/// Tells the player, in the shared pop-up, that the store page did not open (nothing while the
/// pop-up already asks something).
void TellStorePageNotOpened();

/// A secondary-style button under `parent` that opens the store page when clicked, and says so
/// when the page did not open (a RatingButton on a kit button, 600 x the style's button height, centred;
/// place it with its RectTransform).
quillo::store::RatingButton& BuildRatingButton(const UiKit& kit, engine::GameObject& parent,
                                               const std::string& label = "Rate us");
