#include "game/ui/level_pass/level_pass_panel.h"

#include <string>

#include "adsmanager/ads_manager.h"
#include "adsmanager/ads_manager_extension.h"
#include "engine/ui/text.h"
#include "game/gameplay/level_manager.h"

void LevelPassPanel::Show(bool animate, Callback completed) {
    if (quillo::ads::AdsManager* ads = quillo::ads::AdsManager::Instance())
        quillo::ads::AdsManagerExtension::ShowOrPassInterstitialIfCan(*ads);
    const LevelManager& level = *LevelManager::Instance();
    if (engine::ui::Text* text = _text.get())
        text->SetText("Level " + std::to_string(level.Level()) + " Passed");
    if (engine::ui::Text* score = _scoreTxt.get()) score->SetText("SCORE " + std::to_string(level.Score()));
    ShowHidable::Show(animate, std::move(completed));
}
