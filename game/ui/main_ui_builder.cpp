/*
 * Puts together a level's whole interface and joins its parts. The UIManager is made first, then
 * the HUD canvas and the panels canvas are filled by their own builders, and the panels they
 * return are stored on the manager. Clicks on the HUD and the menu reach the panels through that
 * manager, while the pause panel is handed the two panels it opens directly.
 */
#include "game/ui/main_ui_builder.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/animation_library.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/gameplay/skin_theme_color_ui.h"
#include "game/kit/ui_kit.h"
#include "game/ui/hud/hud_builder.h"
#include "game/ui/interface_keys.h"
#include "game/ui/level_failed/level_failed_panel.h"
#include "game/ui/level_failed/level_failed_panel_builder.h"
#include "game/ui/level_pass/level_pass_panel.h"
#include "game/ui/level_pass/level_pass_panel_builder.h"
#include "game/ui/menu_builder.h"
#include "game/ui/menu_panel.h"
#include "game/ui/pause/pause_panel.h"
#include "game/ui/pause/pause_panel_builder.h"
#include "game/ui/settings/settings_panel.h"
#include "game/ui/settings/settings_panel_builder.h"
#include "game/ui/skin_selection/player_skin_selection_panel.h"
#include "game/ui/skin_selection/skin_panel_builder.h"
#include "game/ui/ui_manager.h"
#include "game/ui/widgets/in_level_ui.h"

using namespace in_level_ui;

engine::GameObject& BuildMainUi(const UiKit& kit) {
    engine::GameObject& root = engine::GameObject::Create("UIManager");
    auto& manager = root.AddComponent<UIManager>();
    root.AddComponent<InterfaceKeys>();

    // The HUD and the menu under every panel; the panels on a canvas of their own above them.
    engine::GameObject& hud = kit.Canvas("UI", ui_layers::kHud);
    BuildHud(kit, hud);
    // Bound to the manager, since the pause panel does not exist yet at this point.
    Bind(BuildPauseButton(kit, hud), manager, &UIManager::OnClickPause);
    BuildMuteIndicator(kit, hud);
    // The menu asks the UIManager for its panels on each click, so it can be built before them.
    manager._menuPanel = &BuildMenu(kit, hud);
    BuildFirstStartHint(kit, hud);

    engine::GameObject& panels = kit.Canvas("Panels", ui_layers::kPanels);
    manager._levelPassPanel = &BuildPassPanel(kit, panels);
    manager._levelFailedPanel = &BuildFailedPanel(kit, panels);
    // The pause overlay under the balls and the settings: it opens them and stays up beneath.
    manager._pausePanel = &BuildPausePanel(kit, panels);
    manager._skinSelectionPanel = &BuildSkinPanel(kit, panels);
    manager._settingsPanel = &BuildSettingsPanel(kit, panels);
    // Has to wait until both panels are built. Without this call the overlay's balls and settings
    // buttons would do nothing, as their handlers skip a missing panel.
    manager._pausePanel->SetPanelsOver(*manager._skinSelectionPanel, *manager._settingsPanel);
    return root;
}
