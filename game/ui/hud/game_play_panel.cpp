/*
 * Keeps a level's display in step with LevelManager, partly by events and partly by polling.
 * LevelStarted sets the level numbers and the best score, and GotScore places a "+N" tile and
 * hides the best label. Update reads the progress and score each frame and puts away tiles whose
 * time is up. Tiles are kept in tiles_ for reuse, and nextHide_ tells Update when it next has to
 * look through them.
 */
#include "game/ui/hud/game_play_panel.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/errors.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/gameplay/level_manager.h"
#include "game/progress/game_manager.h"

engine::GameObject* GamePlayPanel::BestLabelObject() const {
    if (engine::GameObject* label = _bestLabel.get()) return label;
    engine::ui::Text* text = _bestTxt.get();
    return text ? &text->gameObject() : nullptr;
}

void GamePlayPanel::OnEnable() {
    // Both handlers capture this, so the subscriptions are cleared in OnDisable; kept, they would
    // call a disabled panel and double up on the next enable.
    subscriptions_ += LevelManager::GotScore.Subscribe(
        [this](int points, const ScoringDetails& details) { LevelManagerOnGotScore(points, details); });
    LevelManager* level = LevelManager::Instance();
    // The panel may be enabled with a level already under way or with none, so it takes the
    // current score or 0.
    SetScoreLabel(level ? level->Score() : 0);
    if (engine::GameObject* best = BestLabelObject())
        best->SetActive(level != nullptr && level->GameType() == GameType::New);
    subscriptions_ += LevelManager::LevelStarted.Subscribe([this] { LevelManagerOnLevelStarted(); });
}

void GamePlayPanel::OnDisable() {
    subscriptions_.Clear();
}

void GamePlayPanel::SetScoreLabel(int score) {
    engine::ui::Text* text = _scoreTxt.get();
    // Update calls this every frame, so the text is rebuilt only on a change. shownScore_ starts
    // at -1, which lets a first score of 0 through.
    if (!text || score == shownScore_) return;
    shownScore_ = score;
    text->SetText(std::to_string(score));
}

void GamePlayPanel::LevelManagerOnLevelStarted() {
    // Dereferenced unchecked: the event has to be raised while a LevelManager is registered.
    LevelManager& level = *LevelManager::Instance();
    if (engine::ui::Text* start = _startLvlTxt.get()) start->SetText(std::to_string(level.Level()));
    // The far end of the bar names the next level: at level 7 the two ends read 7 and 8.
    if (engine::ui::Text* end = _endLvlTxt.get()) end->SetText(std::to_string(level.Level() + 1));
    if (engine::GameObject* best = BestLabelObject()) best->SetActive(level.GameType() == GameType::New);
    if (engine::ui::Text* best = _bestTxt.get())
        best->SetText("BEST - " + std::to_string(GameManager::BestScore()));
}

void GamePlayPanel::LevelManagerOnGotScore(int points, const ScoringDetails&) {
    engine::ui::RectTransform& point = *_gotScorePoint;
    engine::Transform* parent = point.transform().parent();
    if (!parent || !parent->gameObject().GetComponent<engine::ui::RectTransform>())
        throw engine::InvalidCastError("The score tiles' point needs a rectangle transform as its parent.");
    // A tile put away is shown again, over the others as a new one would be.
    GotScoreTileUI* spare = nullptr;
    // Drops references whose tile no longer exists, because the loop below dereferences each one
    // unchecked.
    std::erase_if(tiles_, [](const engine::Ref<GotScoreTileUI>& t) { return !t; });
    for (const engine::Ref<GotScoreTileUI>& t : tiles_) {
        // A spare must sit under the same parent, since the placement copied from the point is
        // relative to it.
        if (t->putAway() && t->transform().parent() == parent) {
            spare = t.get();
            break;
        }
    }
    if (spare) {
        spare->transform().SetAsLastSibling();
    } else {
        spare = &_gotScoreTilePrefab.Instantiate(parent);
        tiles_.emplace_back(spare);
    }
    GotScoreTileUI& tile = *spare;
    // The same parent, so the point's own placement puts the tile where the point is.
    if (auto* rect = tile.GetComponent<engine::ui::RectTransform>()) {
        rect->SetAnchors(point.anchorMin(), point.anchorMax());
        rect->SetPivot(point.pivot());
        rect->SetAnchoredPosition(point.anchoredPosition());
    }
    tile.SetScore(points);
    tile.Show();
    // Keeps the earliest time, so a new tile cannot postpone an older one: with tiles due at 12
    // and 14, it stays 12.
    nextHide_ = std::min(nextHide_, tile.hideAt());
    // The first gain hides the best label; it can return when a level starts as a new game or the
    // panel is enabled in one.
    if (engine::GameObject* best = BestLabelObject(); best && best->activeSelf()) best->SetActive(false);
}

void GamePlayPanel::Update() {
    // Tiles whose 5 seconds are up go away: one comparison a frame rather than an update of each.
    if (const double now = engine::Time::time(); now >= nextHide_) {
        // Rebuilt from the tiles still shown. At time 10, with tiles due at 9.8 and 12, the first
        // is put away and 12 becomes the next time; with none left it stays infinite and the loop
        // rests.
        nextHide_ = std::numeric_limits<double>::infinity();
        for (const engine::Ref<GotScoreTileUI>& t : tiles_) {
            GotScoreTileUI* tile = t.get();
            if (!tile || tile->putAway()) continue;
            if (now >= tile->hideAt())
                tile->PutAway();
            else
                nextHide_ = std::min(nextHide_, tile->hideAt());
        }
    }
    // Checked after the tiles, so they still go away when no level is registered.
    LevelManager* level = LevelManager::Instance();
    if (!level) return;
    if (engine::ui::Slider* slider = _progressSlider.get()) slider->SetValue(level->Progress());
    SetScoreLabel(level->Score());
}
