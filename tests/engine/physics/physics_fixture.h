#pragma once
// Headless engine with the physics world installed, plus small scene-building helpers.
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "tests/support/headless_fixture.h"

namespace testing_support {

class PhysicsTest : public HeadlessTest {
  protected:
    void InstallServices(engine::Engine& e) override {
        HeadlessTest::InstallServices(e);
        engine::InstallPhysics(e);
    }

    engine::PhysicsWorld& physics() { return engine().Service<engine::PhysicsWorld>(); }

    engine::GameObject& Box(const std::string& name, engine::Vec3 position, int layer = 0,
                            engine::Transform* parent = nullptr, engine::Vec3 size = engine::Vec3(1.f)) {
        engine::GameObject& go = engine::GameObject::Create(name, parent);
        go.transform().SetPosition(position);
        go.SetLayer(layer);
        go.AddComponent<engine::BoxCollider>().SetSize(size);
        return go;
    }

    /// One fixed step of the physics world, as the frame loop runs it.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i)
            physics().FixedStep(engine().timeState().fixedDeltaTime);
    }
};

/// Records the names of the colliders' objects it is told about in OnTriggerEnter.
class TriggerProbe : public engine::Component {
  public:
    void OnTriggerEnter(engine::Collider& other) override {
        entered.push_back(other.gameObject().name());
        if (onEnter) onEnter(other);
    }
    std::vector<std::string> entered;
    std::function<void(engine::Collider&)> onEnter;
};

}  // namespace testing_support
