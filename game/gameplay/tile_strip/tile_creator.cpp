#include "game/gameplay/tile_strip/tile_creator.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/lifetime.h"
#include "engine/core/log.h"

std::vector<ICycleTile*> TileCreator::Tiles() const {
    std::vector<ICycleTile*> tiles;
    tiles.reserve(_tileList.size());
    for (const Entry& entry : _tileList) {
        if (entry.component) tiles.push_back(entry.tile);
    }
    return tiles;
}

void TileCreator::SetCoverage(float coverage) {
    if (!std::isfinite(coverage) || coverage < 0.f)
        throw std::invalid_argument("A strip's coverage must be a finite distance of 0 or more, not " +
                                    std::to_string(coverage) + ".");
    _coverage = coverage;
}

void TileCreator::StartCreating() {
    isCreating_ = true;
    if (!_targetTransform)
        engine::Log::Warning("The tile strip has no target to follow; it stays as it is until it gets one.",
                             &gameObject());
    Maintain();
}

void TileCreator::ClearLevel() {
    for (const Entry& entry : _tileList) {
        if (entry.object) engine::Destroy(entry.object.get());
    }
    _tileList.clear();
}

void TileCreator::Start() {
    StartCreating();
}

void TileCreator::Update() {
    if (isCreating_) Maintain();
}

void TileCreator::Maintain() {
    const engine::Transform* target = _targetTransform.get();
    if (!target) return;
    const float targetY = target->position().y;
    // A target that is nowhere would make the strip grow without end.
    if (!std::isfinite(targetY)) return;
    CreateTiles(targetY);
    DropLowestTile(targetY);
}

void TileCreator::CreateTiles(float targetY) {
    for (;;) {
        // Listeners of CreatedTile may destroy tiles, or clear the strip, between two rounds.
        ForgetDestroyedTiles();
        engine::Vec2 anchor;
        if (_tileList.empty()) {
            const engine::Transform& start = _startPointTrans ? *_startPointTrans : transform();
            const engine::Vec3 p = start.position();
            anchor = engine::Vec2(p.x, p.y);
        } else {
            const ICycleTile& last = *_tileList.back().tile;
            const float height = last.Height();
            if (!(height > 0.f) || !std::isfinite(height)) {
                Halt("Tile '" + _tileList.back().component->gameObject().name() + "' has a height of " +
                     std::to_string(height) + "; only a positive height can carry the next tile.");
                return;
            }
            const engine::Vec2 p = last.Position();
            if (p.y + height - targetY >= _coverage) return;
            anchor = p + engine::Vec2(0.f, height);
        }

        TileCreatorPrefabSelector* selector = _prefabSelector.get();
        if (!selector) {
            Halt("The tile strip has no template chooser.");
            return;
        }
        const engine::Prefab<ICycleTile> prefab = selector->GetSelectedPrefab(anchor.y);
        if (!prefab) {
            Halt("The template chooser gave no template for height " + std::to_string(anchor.y) + ".");
            return;
        }
        engine::Transform* parent = _contentTransform ? _contentTransform.get() : &transform();
        ICycleTile& tile = prefab.Instantiate(parent);
        // The prefab found the tile with GetComponent, so it is a component: on the copy's root,
        // or on one of its variants below the root (the root is what goes when the tile is dropped).
        auto& component = dynamic_cast<engine::Component&>(tile);
        engine::Transform* root = &component.transform();
        while (root->parent() && root->parent() != parent)
            root = root->parent();
        root->gameObject().SetActive(true);
        tile.SetPosition(anchor);
        _tileList.push_back(Entry{engine::Ref<engine::GameObject>(&root->gameObject()),
                                  engine::Ref<engine::Component>(&component), &tile});
        CreatedTile.Raise(tile);
    }
}

void TileCreator::DropLowestTile(float targetY) {
    ForgetDestroyedTiles();
    if (_tileList.empty()) return;
    const Entry lowest = _tileList.front();
    // The mirror of the creation rule: a tile stays while any of it is within the coverage below
    // the target, and goes once its top has fallen strictly more than the coverage below it.
    const float top = lowest.tile->Position().y + lowest.tile->Height();
    if (!(top < targetY - _coverage)) return;
    _tileList.erase(_tileList.begin());
    RemovedTile.Raise(*lowest.tile);
    if (lowest.object) engine::Destroy(lowest.object.get());
}

void TileCreator::ForgetDestroyedTiles() {
    std::erase_if(_tileList, [](const Entry& entry) { return !entry.component; });
}

void TileCreator::Halt(const std::string& why) {
    isCreating_ = false;
    engine::Log::Error(why + " The strip stops growing.", &gameObject());
}
