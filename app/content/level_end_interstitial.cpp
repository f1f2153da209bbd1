/*
 * While enabled, answers a level's end by running the ads manager's interstitial step; with no ads
 * manager the event does nothing.
 */
#include "app/content/level_end_interstitial.h"

#include "adsmanager/ads_manager.h"
#include "adsmanager/ads_manager_extension.h"
#include "game/gameplay/level_manager.h"

void LevelEndInterstitial::OnEnable() {
    levelOver_ = LevelManager::LevelOver.Subscribe([this](bool won) { LevelManagerOnLevelOver(won); });
}

void LevelEndInterstitial::OnDisable() {
    // The callback holds a raw this, so it must go before the component does.
    levelOver_.Reset();
}

void LevelEndInterstitial::LevelManagerOnLevelOver(bool /*won*/) {
    if (quillo::ads::AdsManager* ads = quillo::ads::AdsManager::Instance())
        quillo::ads::AdsManagerExtension::ShowOrPassInterstitialIfCan(*ads);
}
