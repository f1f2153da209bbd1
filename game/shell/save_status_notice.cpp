#include "game/shell/save_status_notice.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/text.h"

void SaveStatusNotice::SetBanner(ShowHidable& banner, engine::ui::Text& title, engine::ui::Text& detail) {
    _banner = &banner;
    _titleTxt = &title;
    _detailTxt = &detail;
}

void SaveStatusNotice::LateUpdate() {
    const engine::KeyValueStore* store = engine::Engine::Get().TryService<engine::KeyValueStore>();
    if (!store) return;
    const bool saving = store->progressSaved();
    if (saving != wasSaving_) {
        wasSaving_ = saving;
        if (saving) {
            Tell(kSavedAgainText, "", kSavedAgainSeconds);
        } else {
            Tell(kUnsavedText, kUnsavedDetail, kUnsavedSeconds);
        }
    }
    if (secondsLeft_ <= 0.f) return;
    // Real time: a paused game (an advert, a lost focus) still lets the banner go.
    secondsLeft_ -= engine::Time::unscaledDeltaTime();
    ShowHidable* banner = _banner.get();
    if (secondsLeft_ <= 0.f && banner && banner->CurrentShowState() == ShowState::Show) banner->Hide(true);
}

void SaveStatusNotice::Tell(const char* title, const char* detail, float seconds) {
    if (engine::ui::Text* text = _titleTxt.get()) text->SetText(title);
    if (engine::ui::Text* text = _detailTxt.get()) text->SetText(detail);
    secondsLeft_ = seconds;
    ShowHidable* banner = _banner.get();
    // A banner still going away is left to finish; the next change shows it again.
    if (banner && !banner->Showing()) banner->Show(true);
}
