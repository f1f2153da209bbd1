/*
 * Checks how rigid bodies move: free flight, landing on a static box, gravity settings and the
 * kinematic switch. Bodies are mostly advanced by calling the physics step directly, so the
 * results depend on the number of fixed steps and not on frame timing. A full frame is run only
 * where a scene change has to take effect.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_manager.h"
#include "engine/physics/physics.h"
#include "tests/engine/physics/physics_fixture.h"

namespace {

using engine::Physics;
using engine::Vec3;

class DynamicsTest : public testing_support::PhysicsTest {};

TEST_F(DynamicsTest, AThrownBodyFollowsItsBallisticPath) {
    // A thrown tile: its colliders are switched off first, so it flies touching nothing.
    Box("Below", Vec3(0, -3, 0), 0, nullptr, Vec3(50, 1, 50));
    engine::GameObject& tile = Box("Tile", Vec3(0));
    tile.GetComponent<engine::BoxCollider>()->SetEnabled(false);
    auto& rb = tile.AddComponent<engine::Rigidbody>();
    EXPECT_FLOAT_EQ(rb.mass(), 1.f);
    EXPECT_TRUE(rb.useGravity());
    const Vec3 v0(10, -3, 0);
    const Vec3 w(0, 0, 2);
    rb.SetVelocity(v0);
    rb.SetAngularVelocity(w);

    const float dt = engine().timeState().fixedDeltaTime;
    const Vec3 g = Physics::gravity();
    // Every step is compared, so a path that strays and comes back still fails. Fifty steps make
    // one second, a fixed step of 0.02 s.
    for (int n = 1; n <= 50; ++n) {
        Step();
        const float t = dt * static_cast<float>(n);
        const Vec3 expected = v0 * t + g * (t * t * 0.5f);
        // Semi-implicit Euler runs ahead of the exact parabola by |g| dt t / 2.
        const float tolerance = glm::length(g) * dt * t * 0.5f + 1e-3f;
        ASSERT_NEAR(glm::length(tile.transform().position() - expected), 0.f, tolerance) << "t = " << t;
    }
    // The velocity gains exactly g * dt per step, so unlike the position it has no integration
    // error to allow for, only rounding.
    EXPECT_NEAR(glm::length(rb.velocity() - (v0 + g * (dt * 50))), 0.f, 1e-3f);
    EXPECT_NEAR(glm::length(rb.angularVelocity() - w), 0.f, 1e-4f);
    // 2 rad/s about z for one second.
    const Vec3 right = tile.transform().right();
    // atan2 returns angles up to pi, so the 2 rad turn is read back without wrapping; a longer
    // flight or faster spin could wrap.
    EXPECT_NEAR(std::atan2(right.y, right.x), 2.f, 1e-3f);
}

TEST_F(DynamicsTest, ADynamicBodyWithACollierLandsOnAStaticOne) {
    // Centred at -0.5 and 1 high, its top is at y = 0, so a ball of radius 0.5 comes to rest with
    // its centre at 0.5.
    Box("Floor", Vec3(0, -0.5f, 0), 0, nullptr, Vec3(10, 1, 10));
    engine::GameObject& ball = engine::GameObject::Create("Ball");
    ball.transform().SetPosition(Vec3(0, 2, 0));
    ball.AddComponent<engine::SphereCollider>().SetRadius(0.5f);
    ball.AddComponent<engine::Rigidbody>();
    Step(150);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(ball.transform().position().x, 0.f, 0.01f);
}

TEST_F(DynamicsTest, GravityIsPerSceneAndFollowsUseGravity) {
    engine().scenes().RegisterScene("Empty", [] {});
    // Points upwards, so a rise cannot be mistaken for the default gravity. Ten steps of 0.02 s
    // lift a body about 9.81 * 0.0004 * 55 = 0.22, well over the 0.1 asked for.
    Physics::SetGravity(Vec3(0, 9.81f, 0));
    engine::GameObject& up = engine::GameObject::Create("Up");
    up.AddComponent<engine::Rigidbody>();
    engine::GameObject& still = engine::GameObject::Create("Still");
    still.AddComponent<engine::Rigidbody>().SetUseGravity(false);
    Step(10);
    EXPECT_GT(up.transform().position().y, 0.1f);
    EXPECT_FLOAT_EQ(still.transform().position().y, 0.f);
    still.GetComponent<engine::Rigidbody>()->SetUseGravity(true);
    Step(10);
    EXPECT_GT(still.transform().position().y, 0.01f);

    engine().scenes().LoadScene("Empty");
    RunFrames(1);
    // The upward gravity was set in the scene before, and the new one must start from the default.
    EXPECT_EQ(Physics::gravity(), engine::kDefaultGravity);
}

TEST_F(DynamicsTest, KinematicBodiesFollowTheirTransformAndBadMassIsRefused) {
    engine::GameObject& go = Box("Body", Vec3(0));
    auto& rb = go.AddComponent<engine::Rigidbody>();
    rb.SetKinematic(true);
    Step(20);
    // Compared exactly: twenty steps under gravity may not move a kinematic body at all.
    EXPECT_EQ(go.transform().position(), Vec3(0));
    EXPECT_THROW(rb.SetMass(0.f), std::invalid_argument);
    // NaN needs its own case because it compares false with everything, so a plain "mass <= 0"
    // test would let it through.
    EXPECT_THROW(rb.SetMass(std::nanf("")), std::invalid_argument);
    // A refused mass leaves the earlier one in place.
    EXPECT_FLOAT_EQ(rb.mass(), 1.f);
    rb.SetKinematic(false);
    Step(20);
    EXPECT_LT(go.transform().position().y, -0.1f);
}

}  // namespace
