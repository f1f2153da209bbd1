#pragma once
// The shared pop-up: a title, a message and up to as many buttons as it has button widgets.
// Binding a view model fills the labels, shows exactly as many button widgets as it has
// buttons and gives each one listener, replacing the old ones: hide the pop-up (animated), then at
// once, without waiting for the hide, the button's own callback. So any button closes the pop-up.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/ref.h"
#include "game/shell/button_colors.h"
#include "game/shell/show_hidable.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

class PopUpPanel : public ShowHidable {
  public:
    struct ViewModel {
        struct Button {
            std::string Title;
            std::function<void()> Callback;  ///< May be empty.
        };
        std::string Title;
        std::string Message;
        std::vector<Button> Buttons;
    };

    // Set in scene data.
    engine::Ref<engine::ui::Text> _titleTxt;
    engine::Ref<engine::ui::Text> _messageTxt;
    /// The button widgets, in display order.
    std::vector<engine::Ref<engine::ui::Button>> _buttons;

    /// Colours of the last shown button (the main choice) and of the others, with their labels'.
    void SetButtonColors(const ButtonColors& colors) { _buttonColors = colors; }

    /// The content last bound.
    const ViewModel& MViewModel() const { return _mViewModel; }
    /// Binds `value`; more buttons than widgets fails with "Too Many Buttons" and changes nothing.
    void SetMViewModel(ViewModel value);

    /// Binds `title`, `message` and one "Ok" button that calls `onClose`, then shows the pop-up.
    void ShowAsInfo(const std::string& title, const std::string& message,
                    std::function<void()> onClose = nullptr);
    /// Binds `title`, `message`, "No" (callback(false)) and "Yes" (callback(true)), then shows it.
    void ShowAsConfirmation(const std::string& title, const std::string& message,
                            const std::function<void(bool)>& callback = nullptr);

  private:
    ViewModel _mViewModel;
    ButtonColors _buttonColors;
};
