#pragma once
// A headless engine with physics for the endless tile strip and the upside-down bounce, with a
// tile whose height a test chooses and a chooser that hands out such tiles.
#include <functional>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/core/time.h"
#include "engine/physics/physics_world.h"
#include "game/gameplay/tile_strip/cycle_tile.h"
#include "game/gameplay/tile_strip/tile_creator_prefab_selector.h"
#include "tests/support/headless_fixture.h"

namespace testing_support {

/// A tile of a fixed height whose anchor is its object's position.
class TestTile : public engine::Component, public ICycleTile {
  public:
    explicit TestTile(float height) : height_(height) {}
    float Height() const override { return height_; }
    engine::Vec2 Position() const override {
        const engine::Vec3 p = transform().position();
        return engine::Vec2(p.x, p.y);
    }
    void SetPosition(engine::Vec2 p) override { transform().SetPosition(engine::Vec3(p.x, p.y, 0.f)); }

  private:
    float height_;
};

/// Hands out TestTiles of `heightAt(y)` and records every height it is asked about; with `empty`
/// it has no template to give, with `onVariant` the tile sits on a child of the template's root.
class TestSelector : public TileCreatorPrefabSelector {
  public:
    std::function<float(float)> heightAt = [](float) { return 1.f; };
    bool empty = false;
    bool onVariant = false;
    std::vector<float> asked;

    engine::Prefab<ICycleTile> GetSelectedPrefab(float y) override {
        asked.push_back(y);
        if (empty) return {};
        const float height = heightAt(y);
        const bool variant = onVariant;
        return engine::Prefab<TestTile>("Tile", [height, variant](engine::GameObject& root) {
            engine::GameObject& holder =
                variant ? engine::GameObject::Create("Variant", &root.transform()) : root;
            holder.AddComponent<TestTile>(height);
        });
    }
};

class TileStripTest : public HeadlessTest {
  protected:
    void InstallServices(engine::Engine& e) override {
        HeadlessTest::InstallServices(e);
        engine::InstallPhysics(e);
    }
    void SetUp() override {
        HeadlessTest::SetUp();
        // One fixed step per headless frame.
        engine::Time::SetFixedDeltaTime(1.f / 60.f);
    }
};

}  // namespace testing_support
