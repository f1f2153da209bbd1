/*
 * Runs as a coroutine of the first scene and decides whether the player has to answer the consent
 * question before the game scene loads. The two checks read the ads objects anew at each call and
 * count a missing one as "no".
 */
#include "game/progress/splash.h"

#include "adsmanager/ads_manager.h"
#include "adsmanager/ads_settings.h"
#include "engine/core/log.h"
#include "game/progress/game_manager.h"
#include "game/shell/shared_ui_manager.h"

namespace {

bool HaveSetupConsent() {
    const quillo::ads::AdsManager* manager = quillo::ads::AdsManager::Instance();
    return manager && manager->HaveSetupConsent();
}

bool ConsentEnabled() {
    const quillo::ads::AdsSettings* settings = quillo::ads::AdsSettings::Default();
    return settings && settings->ConsentSetting().enable;
}

}  // namespace

void Splash::Start() {
    StartRoutine(WaitForConsentThenLoad());
}

engine::Routine Splash::WaitForConsentThenLoad() {
    if (!HaveSetupConsent() && ConsentEnabled()) {
        // A missing manager also makes HaveSetupConsent() false, so it has to be ruled out here:
        // without it the wait below would never end.
        if (quillo::ads::AdsManager::Instance()) {
            SharedUIManager::ConsentPanel().Show(true);
            engine::WaitUntil answered([] { return HaveSetupConsent(); });
            co_await answered;
        } else {
            // Nobody could take the answer: the game goes on without adverts.
            engine::Log::Warning("No AdsManager in the first scene: the consent question is not put.");
        }
    }
    GameManager::LoadScene(SceneName(Scene::Main), true, 0.2f);
}
