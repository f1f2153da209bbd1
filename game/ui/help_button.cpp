/*
 * Passes its fixed title and text to the shared pop-up.
 */
#include "game/ui/help_button.h"

#include "game/ui/shared_ui_manager.h"

void HelpButton::OnClickHelp() {
    SharedUIManager::PopUpPanel().ShowAsInfo(kTitle, kMessage);
}
