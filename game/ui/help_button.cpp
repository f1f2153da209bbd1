/*
 * Opens the shared pop-up with the fixed title and message.
 */
#include "game/ui/help_button.h"

#include "game/shell/shared_ui_manager.h"

void HelpButton::OnClickHelp() {
    SharedUIManager::PopUpPanel().ShowAsInfo(kTitle, kMessage);
}
