/*
 * Fills a fixed set of button widgets from a view model and recolours them by position. The two
 * ShowAs methods only build a view model, bind it and show the panel, so every rule about labels,
 * listeners and colours sits in the binding.
 */
#include "game/shell/pop_up_panel.h"

#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/horizontal_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

void PopUpPanel::SetMViewModel(ViewModel value) {
    // Checked before anything is touched, so a refused view model leaves the old content whole.
    if (value.Buttons.size() > _buttons.size()) throw std::runtime_error("Too Many Buttons");
    if (engine::ui::Text* title = _titleTxt.get()) title->SetText(value.Title);
    if (engine::ui::Text* message = _messageTxt.get()) message->SetText(value.Message);
    const std::size_t shown = value.Buttons.size();
    for (std::size_t i = 0; i < _buttons.size(); ++i) {
        engine::ui::Button* button = _buttons[i].get();
        if (!button) continue;
        button->gameObject().SetActive(i < shown);
        // A widget left over is only switched off: it keeps its old label and listener until a
        // later view model uses it again.
        if (i >= shown) continue;
        button->RemoveAllListeners();
        // The listener gets its own copy, because value is moved away at the end of this method
        // and the stored view model is replaced by the next binding.
        const std::function<void()> callback = value.Buttons[i].Callback;
        button->AddListener([this, callback] {
            Hide(true);
            if (callback) callback();
        });
        // The last button shown is the main choice: with "No" and "Yes" shown is 2, so i = 1,
        // "Yes", gets the primary colours. A single "Ok" is primary too.
        const bool primary = i + 1 == shown;
        if (engine::ui::Text* label = button->GetComponentInChildren<engine::ui::Text>(true)) {
            label->SetText(value.Buttons[i].Title);
            label->SetColor(primary ? _buttonColors.primaryLabel : _buttonColors.secondaryLabel);
        }
        if (engine::ui::Graphic* face = button->targetGraphic())
            face->SetColor(primary ? _buttonColors.primary : _buttonColors.secondary);
    }
    // The buttons shown take their places now, so that they can be pressed in the next frame.
    for (const auto& button : _buttons) {
        // The first widget that still exists leads to the row, and laying that row out once is
        // enough when the widgets share it as their parent.
        if (!button) continue;
        if (engine::Transform* row = button->transform().parent()) {
            if (auto* layout = row->gameObject().GetComponent<engine::ui::HorizontalLayout>())
                layout->ApplyLayout();
        }
        break;
    }
    // Stored last, since the loop above still reads the buttons from value.
    _mViewModel = std::move(value);
}

void PopUpPanel::ShowAsInfo(const std::string& title, const std::string& message,
                            std::function<void()> onClose) {
    SetMViewModel({title, message, {{"Ok", [onClose = std::move(onClose)] {
                                         if (onClose) onClose();
                                     }}}});
    Show(true);
}

void PopUpPanel::ShowAsConfirmation(const std::string& title, const std::string& message,
                                    const std::function<void(bool)>& callback) {
    SetMViewModel({title,
                   message,
                   {{"No",
                     [callback] {
                         if (callback) callback(false);
                     }},
                    {"Yes", [callback] {
                         if (callback) callback(true);
                     }}}});
    Show(true);
}
