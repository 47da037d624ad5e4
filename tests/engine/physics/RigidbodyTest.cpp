/*
 * Runs bodies through fixed steps of 0.02 s and compares their motion with values worked out from
 * the step, the mass and gravity. The tests cover resting, sleeping and waking, forces and
 * torques, kinematic pushing, compound and scaled shapes, and settings that are refused. Most
 * follow one path: build a scene, step until the bodies are taken in or at rest, change one thing,
 * step again and look. Two tests are run over tables of cases, one for how a support can leave and
 * one for the force modes.
 */
#include "PhysicsFixture.h"

#include "engine/core/Log.h"

#include <functional>

namespace
{
// Must equal the step given to the fixture's driver, since the expected velocities are multiplied
// by it.
constexpr float c_Step = 0.02f;

struct SupportCase
{
    const char* name;
    bool convexTile;                                  // the support is a convex mesh rather than a box
    std::function<void(Collider& _Support)> takeAway; // how the support leaves the simulation
    // How many colliders without a body remain afterwards: 0 when the support is gone from the
    // simulation, 1 when it was merely moved.
    int staticCollidersLeft = 0;
};

// GoogleTest finds this through the type's own namespace and prints the case name on failure in
// place of raw bytes.
inline void PrintTo(const SupportCase& _Case, std::ostream* _Out) { *_Out << _Case.name; }

class SupportTest : public PhysicsTest, public ::testing::WithParamInterface<SupportCase>
{
};

// Both kinds have the same outline, 2 by 1 by 2 with the top 0.5 above the object, so one set of
// expectations serves box and mesh.
Collider& MakeSupport(GameObject& _Tile, bool _Convex)
{
    if (!_Convex)
    {
        BoxCollider& box = _Tile.AddComponent<BoxCollider>();
        box.SetSize({2.0f, 1.0f, 2.0f});
        return box;
    }
    // The loops give the 8 corners of that outline, with half sizes 1, 0.5 and 1.
    std::vector<Vector3> corners;
    for (float x : {-1.0f, 1.0f})
        for (float y : {-0.5f, 0.5f})
            for (float z : {-1.0f, 1.0f})
                corners.push_back({x, y, z});
    MeshCollider& mesh = _Tile.AddComponent<MeshCollider>();
    mesh.SetConvexVertices(corners);
    return mesh;
}
} // namespace

TEST_P(SupportTest, BodyRestsOnItsSupportAndFallsOnceTheSupportLeaves)
{
    // Centred at y = -0.5 with a height of 1, the tile has its top at y = 0.
    GameObject& tile = Object("Tile", {0.0f, -0.5f, 0.0f}, LayerMask::NameToLayer("Tile"));
    Collider& support = MakeSupport(tile, GetParam().convexTile);
    GameObject& character = Object("Character", {0.0f, 1.0f, 0.0f});
    CapsuleCollider& capsule = character.AddComponent<CapsuleCollider>();
    // Raised by half its height, the capsule has its foot at the object's position, so a body at
    // rest reads y = 0.
    capsule.SetCenter({0.0f, 1.0f, 0.0f});
    capsule.SetHeight(2.0f);
    capsule.SetRadius(0.4f);
    Rigidbody& body = character.AddComponent<Rigidbody>();
    // Keeps the capsule upright; if it tipped over, its position would no longer tell the height
    // of its foot.
    body.SetConstraints(RigidbodyConstraints::FreezeRotation);

    // Long enough for the body to settle and fall asleep: it must not sink meanwhile.
    for (int i = 0; i < 200; ++i)
    {
        Step();
        // The drop of 1 unit takes about 0.45 s, or 23 steps, so by now the body has landed and
        // had time to settle.
        if (i > 50)
        {
            ASSERT_NEAR(body.position().y, 0.0f, 0.03f) << "frame " << i;
        }
    }
    // The point of the long wait: a sleeping body is not being moved, so losing its support has to
    // wake it.
    EXPECT_TRUE(body.IsSleeping());

    GetParam().takeAway(support);
    // 15 steps are 0.3 s of free fall, which gives about -2.9 in speed and 0.45 in depth. The
    // limits below leave some room for the wake-up.
    Step(15);
    EXPECT_LT(body.position().y, -0.3f);
    EXPECT_LT(body.velocity().y, -2.0f);
    EXPECT_FALSE(body.IsSleeping());
    EXPECT_EQ(physics.stats().staticColliders, GetParam().staticCollidersLeft);
}

// Each case takes the support away by a different route: collider, object, destruction or a plain
// move. The last argument turns the case name into the test's name, so the names must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Supports, SupportTest,
    ::testing::Values(SupportCase{"BoxDisabled", false, [](Collider& _C) { _C.SetEnabled(false); }},
                      SupportCase{"ConvexTileDisabled", true, [](Collider& _C) { _C.SetEnabled(false); }},
                      SupportCase{"ObjectDeactivated", false, [](Collider& _C) { _C.gameObject().SetActive(false); }},
                      SupportCase{"ObjectDestroyed", true, [](Collider& _C) { DestroyImmediate(_C.gameObject()); }},
                      SupportCase{"MovedAway", false,
                                  [](Collider& _C) {
                                      // The tile now spans x from 9 to 11, clear of the body but
                                      // still in the simulation, hence one collider left.
                                      _C.transform().SetPosition({10.0f, -0.5f, 0.0f});
                                  },
                                  1}),
    [](const ::testing::TestParamInfo<SupportCase>& _Info) { return std::string(_Info.param.name); });

TEST_F(PhysicsTest, SupportThatComesBackCatchesTheBodyAgain)
{
    BoxCollider& floor = Floor();
    Rigidbody& ball = Ball("Ball", {0.0f, 0.5f, 0.0f});
    Step(10);
    floor.SetEnabled(false);
    Step(15);
    // After 0.3 s without a floor the ball is still falling at this point, so the floor has to
    // stop it as well as hold it.
    const float fallen = ball.position().y;
    EXPECT_LT(fallen, 0.4f);
    // Re-enabled below the ball, the floor holds it where it now is.
    floor.transform().SetPosition({0.0f, fallen - 1.0f, 0.0f});
    // The floor is 1 thick, so its top is at fallen - 0.5, right under a ball of radius 0.5. It
    // was moved while switched off and must come back at the new place.
    floor.SetEnabled(true);
    Step(60);
    EXPECT_NEAR(ball.position().y, fallen, 0.1f);
}

// A collider without a body that code moves wakes the sleeping bodies near where it was and near where
// it went, and no others.
TEST_F(PhysicsTest, AMovedColliderWakesTheSleepersAtBothEndsOfItsMoveAndNoOthers)
{
    // Gives each ball a small floor of its own with its top at _At, and starts the ball touching
    // it, so that it settles quickly.
    const auto sleeper = [&](const char* _Name, Vector3 _At) -> Rigidbody& {
        StaticBox(std::string(_Name) + "Floor", _At + Vector3{0.0f, -0.5f, 0.0f}, {2.0f, 1.0f, 2.0f});
        return Ball(_Name, _At + Vector3{0.0f, 0.5f, 0.0f});
    };
    Rigidbody& left = sleeper("Left", {-20.0f, 0.0f, 0.0f});
    Rigidbody& right = sleeper("Right", {20.0f, 0.0f, 0.0f});
    Rigidbody& far = sleeper("Far", {0.0f, 0.0f, 40.0f});
    // A small box in a corner of the left ball's box, clear of the ball itself.
    const Vector3 corner{0.44f, 0.96f, 0.44f};
    // The corner offset is 0.44, 0.46 and 0.44 from the ball's centre. The box's nearest point is
    // thus 0.70 away, outside the radius of 0.5, yet the whole box fits inside the ball's bounding
    // box. Waking therefore depends on being near and not on a contact.
    BoxCollider& mover = StaticBox("Mover", Vector3{-20.0f, 0.0f, 0.0f} + corner, Vector3::one() * 0.08f);
    Step(200);
    // If a ball were still awake here, the checks for waking below would pass without proving
    // anything.
    ASSERT_TRUE(left.IsSleeping());
    ASSERT_TRUE(right.IsSleeping());
    ASSERT_TRUE(far.IsSleeping());

    // The same offset at the right ball, so both ends of the move are near a sleeper without
    // touching it.
    mover.transform().SetPosition(Vector3{20.0f, 0.0f, 0.0f} + corner);
    Step();
    EXPECT_FALSE(left.IsSleeping()) << "near where it was";
    EXPECT_FALSE(right.IsSleeping()) << "near where it went";
    EXPECT_TRUE(far.IsSleeping()) << "far from both";
}

// The two expected values tell modes that act at the call from those that wait for the step.
struct ForceCase
{
    const char* name;
    ForceMode mode;
    float immediate; // change in velocity right after the call
    float afterStep; // change once one step has run
};

inline void PrintTo(const ForceCase& _Case, std::ostream* _Out) { *_Out << _Case.name; }

class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase>
{
};

TEST_P(ForceModeTest, ChangesVelocityByTheExpectedAmount)
{
    // Mass 2, a push of 10 along x: force and acceleration act over the step, impulses at once.
    Rigidbody& body = FloatingBall("Body", {0.0f, 5.0f, 0.0f}, 2.0f);
    // Takes the body into the simulation first, so that the push meets a body already being
    // simulated.
    Step();
    body.AddForce({10.0f, 0.0f, 0.0f}, GetParam().mode);
    EXPECT_NEAR(body.velocity().x, GetParam().immediate, 1e-4f);
    Step();
    EXPECT_NEAR(body.velocity().x, GetParam().afterStep, 1e-4f);
    Step(); // a force lasts one step only
    EXPECT_NEAR(body.velocity().x, GetParam().afterStep, 1e-4f);
    EXPECT_NEAR(body.velocity().y, 0.0f, 1e-6f);
}

// For mass 2 and a push of 10, Force gives 10 / 2 * 0.02 = 0.1 and Acceleration ignores the mass,
// giving 0.2. Impulse gives 10 / 2 = 5 at once, and VelocityChange the full 10.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 0.0f, 10.0f / 2.0f * c_Step},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 0.0f, 10.0f * c_Step},
                                           ForceCase{"Impulse", ForceMode::Impulse, 5.0f, 5.0f},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 10.0f, 10.0f}),
                         [](const ::testing::TestParamInfo<ForceCase>& _Info)
                         { return std::string(_Info.param.name); });

TEST_F(PhysicsTest, TorqueModesChangeSpin)
{
    Rigidbody& body = FloatingBall("Body", {0.0f, 5.0f, 0.0f}, 2.0f);
    Step();
    body.AddTorque({0.0f, 3.0f, 0.0f}, ForceMode::VelocityChange);
    EXPECT_NEAR(body.angularVelocity().y, 3.0f, 1e-4f);
    // Clears the spin so that the next mode is measured from zero; the same is done before the
    // impulse.
    body.SetAngularVelocity(Vector3::zero());
    body.AddTorque({0.0f, 50.0f, 0.0f}, ForceMode::Acceleration);
    Step();
    // An acceleration of 50 over one step of 0.02 s makes 1 rad/s, whatever the inertia.
    EXPECT_NEAR(body.angularVelocity().y, 50.0f * c_Step, 1e-3f);
    // A sphere of mass 2 and radius 0.5 has inertia 0.2: an impulse of 0.2 spins it at 1 rad/s.
    body.SetAngularVelocity(Vector3::zero());
    // The inertia of a solid sphere is 2/5 * m * r * r, here 0.4 * 2 * 0.25 = 0.2, and the spin is
    // the impulse divided by it.
    body.AddTorque({0.0f, 0.2f, 0.0f}, ForceMode::Impulse);
    EXPECT_NEAR(body.angularVelocity().y, 1.0f, 1e-3f);
}

TEST_F(PhysicsTest, HugeTorqueIsCappedAtTheMaximumSpin)
{
    Rigidbody& body = FloatingBall("Body", {0.0f, 5.0f, 0.0f}, 1.0f);
    Step();
    // The sphere's inertia is 0.1, so taken as a force over one step this would make 10000 rad/s
    // without the cap.
    body.AddTorque({50000.0f, 0.0f, 0.0f});
    Step();
    EXPECT_NEAR(body.angularVelocity().magnitude(), body.maxAngularVelocity(), 1e-3f);
}

TEST_F(PhysicsTest, ForceAtAnOffsetAlsoSpins)
{
    Rigidbody& body = FloatingBall("Body", {0.0f, 5.0f, 0.0f}, 1.0f);
    Step();
    // An impulse of 1 along z at an arm of 0.5 leaves the straight motion as it would be through
    // the centre and adds spin on top. The spin is checked loosely, just to show that the arm
    // counts.
    body.AddForceAtPosition({0.0f, 0.0f, 1.0f}, body.worldCenterOfMass() + Vector3(0.5f, 0.0f, 0.0f),
                            ForceMode::Impulse);
    EXPECT_NEAR(body.velocity().z, 1.0f, 1e-4f);
    EXPECT_GT(body.angularVelocity().magnitude(), 0.5f);
}

TEST_F(PhysicsTest, ExplosionPushesAwayAndFadesWithDistance)
{
    Rigidbody& near = FloatingBall("Near", {1.0f, 5.0f, 0.0f}, 1.0f);
    Rigidbody& far = FloatingBall("Far", {-3.0f, 5.0f, 0.0f}, 1.0f);
    // 6 away from the blast, beyond its radius of 4, so it must not move at all.
    Rigidbody& outside = FloatingBall("Outside", {0.0f, 5.0f, 6.0f}, 1.0f);
    Step();
    for (Rigidbody* body : {&near, &far, &outside})
        body->AddExplosionForce(8.0f, {0.0f, 5.0f, 0.0f}, 4.0f, 0.0f, ForceMode::Impulse);
    // The push falls off in a straight line with distance: at 1 of 4 it is 8 * 0.75 = 6, and at 3
    // of 4 it is 8 * 0.25 = 2 the other way. Mass 1 makes the impulse equal the velocity.
    EXPECT_NEAR(near.velocity().x, 8.0f * 0.75f, 1e-3f);
    EXPECT_NEAR(far.velocity().x, -8.0f * 0.25f, 1e-3f);
    EXPECT_EQ(outside.velocity(), Vector3::zero());
}

TEST_F(PhysicsTest, GravityDragAndFrozenAxes)
{
    Rigidbody& falling = Ball("Falling", {0.0f, 50.0f, 0.0f});
    Rigidbody& dragged = FloatingBall("Dragged", {10.0f, 50.0f, 0.0f}, 1.0f);
    Rigidbody& frozen = Ball("Frozen", {20.0f, 50.0f, 0.0f});
    frozen.SetConstraints(RigidbodyConstraints::FreezePositionY);
    dragged.SetDrag(1.0f);
    dragged.SetVelocity({10.0f, 0.0f, 0.0f});
    Step();
    // Drag divides the velocity by 1 + drag * step, giving 9.804. Multiplying by 1 - drag * step
    // would give 9.8, which this tolerance tells apart.
    EXPECT_NEAR(dragged.velocity().x, 10.0f / (1.0f + c_Step), 1e-3f);
    Step(49);
    // With the single step above this makes 50 steps, one full second of gravity.
    EXPECT_NEAR(falling.velocity().y, -9.81f, 1e-3f);
    EXPECT_NEAR(frozen.position().y, 50.0f, 1e-5f);
    physics.SetGravity({0.0f, -1.0f, 0.0f});
    // Set on the fixture's world and read through the static function, so both must reach the same
    // value.
    EXPECT_EQ(Physics::gravity(), Vector3(0.0f, -1.0f, 0.0f));
    Step();
    // One step under the weaker gravity adds 0.02 to the speed already there.
    EXPECT_NEAR(falling.velocity().y, -9.81f - c_Step, 1e-3f);
}

TEST_F(PhysicsTest, VelocitySetBetweenStepsMovesTheBody)
{
    Floor();
    Rigidbody& ball = Ball("Ball", {0.0f, 0.5f, 0.0f});
    ball.SetConstraints(RigidbodyConstraints::FreezeRotation);
    Step(100); // asleep by now
    // The ball is at rest, so setting a velocity has to wake it as well. A ball left asleep would
    // fail the next check, as 0.06 is outside the tolerance.
    ball.SetVelocity({3.0f, 0.0f, 0.0f});
    Step();
    EXPECT_NEAR(ball.position().x, 3.0f * c_Step, 0.01f);
    EXPECT_NEAR(ball.transform().position().x, ball.position().x, 1e-5f);
}

TEST_F(PhysicsTest, VelocitySetBeforeTheFirstStepIsKept)
{
    Rigidbody& body = FloatingBall("Body", {0.0f, 5.0f, 0.0f}, 1.0f);
    // Set before any step has run, so the velocity must survive the body's entry into the
    // simulation: 2 * 10 * 0.02 = 0.4 units.
    body.SetVelocity({0.0f, 0.0f, 2.0f});
    Step(10);
    EXPECT_NEAR(body.position().z, 2.0f * 10 * c_Step, 1e-4f);
}

TEST_F(PhysicsTest, MovingTheTransformOfADynamicBodyTeleportsIt)
{
    Floor();
    Rigidbody& ball = Ball("Ball", {0.0f, 0.5f, 0.0f});
    Step(20);
    // A write to the transform wins over the simulated place. One step of falling costs about
    // 0.004, so the height is still above 2.9.
    ball.transform().SetPosition({4.0f, 3.0f, 0.0f});
    Step();
    EXPECT_NEAR(ball.position().x, 4.0f, 1e-4f);
    EXPECT_GT(ball.position().y, 2.9f);
    ball.SetPosition({-4.0f, 0.5f, 0.0f});
    // SetPosition reaches the transform at once, before any step.
    EXPECT_EQ(ball.transform().position(), Vector3(-4.0f, 0.5f, 0.0f));
    Step(30);
    EXPECT_NEAR(ball.position().x, -4.0f, 1e-3f);
    EXPECT_NEAR(ball.position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushesDynamicBodies)
{
    Floor();
    GameObject& pusher = Object("Pusher", {-3.0f, 0.5f, 0.0f});
    pusher.AddComponent<BoxCollider>();
    Rigidbody& kinematic = pusher.AddComponent<Rigidbody>();
    kinematic.SetIsKinematic(true);
    Rigidbody& ball = Ball("Ball", {0.0f, 0.5f, 0.0f});
    Step(10);
    EXPECT_NEAR(kinematic.position().y, 0.5f, 1e-6f); // no gravity on a kinematic body

    // Slide the pusher through where the ball rests.
    for (int i = 0; i < 100; ++i)
    {
        // 0.04 per step is 2 units per second, and 100 steps take the pusher from x = -3 to x = 1,
        // past the ball's place at 0.
        pusher.transform().SetPosition({-3.0f + 0.04f * static_cast<float>(i + 1), 0.5f, 0.0f});
        Step();
    }
    EXPECT_NEAR(kinematic.position().x, 1.0f, 1e-4f);
    // An exact match: the simulation must not write its own rounded place over what code has set.
    EXPECT_EQ(pusher.transform().position(), Vector3(1.0f, 0.5f, 0.0f));
    // Half the box plus the ball's radius is 1, so the ball must be in front of the pusher and not
    // passed through; 0.9 leaves some slack.
    EXPECT_GT(ball.position().x, kinematic.position().x + 0.9f);
}

TEST_F(PhysicsTest, KinematicMovePositionPushesToo)
{
    Floor();
    GameObject& pusher = Object("Pusher", {-3.0f, 0.5f, 0.0f});
    pusher.AddComponent<BoxCollider>();
    Rigidbody& kinematic = pusher.AddComponent<Rigidbody>();
    kinematic.SetIsKinematic(true);
    Rigidbody& ball = Ball("Ball", {0.0f, 0.5f, 0.0f});
    Step();
    for (int i = 0; i < 100; ++i)
    {
        // The same path as in the test before, asked of the body and not written to the transform.
        kinematic.MovePosition({-3.0f + 0.04f * static_cast<float>(i + 1), 0.5f, 0.0f});
        Step();
    }
    // The pusher ends at x = 1, so the ball must be at least 0.9 beyond that.
    EXPECT_GT(ball.position().x, 1.9f);
}

TEST_F(PhysicsTest, BodyTurnedKinematicStopsAndStaysPut)
{
    Rigidbody& ball = Ball("Ball", {0.0f, 10.0f, 0.0f});
    Step(10);
    // Cleared before the switch, so that no speed from the fall is left to carry the body on.
    ball.SetVelocity(Vector3::zero());
    ball.SetIsKinematic(true);
    const float y = ball.position().y;
    Step(20);
    EXPECT_NEAR(ball.position().y, y, 1e-6f);
    // Turned back, the body has to feel gravity again: 0.4 s of falling is about 0.8 units.
    ball.SetIsKinematic(false);
    Step(20);
    EXPECT_LT(ball.position().y, y - 0.5f);
}

TEST_F(PhysicsTest, ChildCollidersFormOneCompoundBody)
{
    Floor();
    GameObject& root = Object("Dumbbell", {0.0f, 3.0f, 0.0f});
    // The body is added before its shapes exist and has no collider on its own object, so the
    // children added later have to join it.
    Rigidbody& body = root.AddComponent<Rigidbody>();
    for (float x : {-1.0f, 1.0f})
    {
        GameObject& end = Object("End", {x, 3.0f, 0.0f}, 0, &root.transform());
        end.AddComponent<SphereCollider>().SetRadius(0.5f);
    }
    Step(150);
    // Resting on both spheres, level, with its centre of mass between them.
    EXPECT_NEAR(body.position().y, 0.5f, 0.03f);
    EXPECT_NEAR(body.worldCenterOfMass().x, body.position().x, 1e-3f);
    EXPECT_EQ(physics.stats().bodies, 1);
    // The floor and the two spheres: three colliders, but one body.
    EXPECT_EQ(physics.stats().colliders, 3);
}

TEST_F(PhysicsTest, ScaledTransformsScaleTheirShapes)
{
    Floor();
    GameObject& go = Object("Big", {0.0f, 5.0f, 0.0f});
    go.transform().SetLocalScale({2.0f, 2.0f, 2.0f});
    go.AddComponent<SphereCollider>().SetRadius(0.5f);
    Rigidbody& body = go.AddComponent<Rigidbody>();
    Step(150);
    // The scale of 2 doubles the radius to 1, which is the height of the centre at rest.
    EXPECT_NEAR(body.position().y, 1.0f, 0.03f);
    // Shrinking it at run time rebuilds the shape.
    go.transform().SetLocalScale({1.0f, 1.0f, 1.0f});
    // The smaller sphere hangs 0.5 above the floor at first, so the body has to fall again before
    // it rests at 0.5.
    Step(100);
    EXPECT_NEAR(body.position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsTest, RejectedSettingsAreLoggedAndKept)
{
    // Created before the bad calls, since it can hold just the messages logged while it exists.
    LogCapture capture;
    Rigidbody& body = Ball("Ball", {0.0f, 5.0f, 0.0f});
    body.SetMass(-1.0f);
    // The refused mass leaves the default of 1 in place.
    EXPECT_EQ(body.mass(), 1.0f);
    BoxCollider& box = StaticBox("Crate", Vector3::zero(), Vector3::one());
    box.SetSize({1.0f, -2.0f, 1.0f});
    EXPECT_EQ(box.size(), Vector3::one());
    CapsuleCollider& capsule = Object("Pill", Vector3::zero()).AddComponent<CapsuleCollider>();
    capsule.SetDirection(3);
    EXPECT_EQ(capsule.direction(), 1);
    // One refused setting must not disturb the others, which keep their defaults.
    EXPECT_EQ(capsule.height(), 2.0f);
    EXPECT_EQ(capsule.radius(), 0.5f);
    Object("Hull", Vector3::zero()).AddComponent<MeshCollider>();
    Step();
    // The ball, the crate and the pill make three.
    EXPECT_EQ(physics.stats().colliders, 3); // the empty hull takes no part
    EXPECT_TRUE(capture.Contains(LogLevel::Error,
                                 "Rigidbody on \"Ball\": mass -1.000000 must be positive; keeping the previous value"));
    EXPECT_TRUE(capture.Contains(
        LogLevel::Error,
        "size of a collider on \"Crate\": (1, -2, 1) must be finite and not negative; keeping (1, 1, 1)"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error,
                                 "direction of a collider on \"Pill\": 3 is not 0, 1 or 2 (x, y, z); keeping 1"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error,
                                 "MeshCollider on \"Hull\" has no vertices: it takes no part in the simulation"));
}

// Uses plain TEST because the fixture would add a PhysicsWorld, and this scene has to run without
// one.
TEST(PhysicsWithoutWorld, BodiesHoldTheirSettingsAndQueriesFindNothing)
{
    LogCapture capture;
    HeadlessDriver bare{1, 0.02f};
    GameObject& go = bare.world().CreateGameObject("Loose");
    go.AddComponent<SphereCollider>();
    Rigidbody& body = go.AddComponent<Rigidbody>();
    body.SetVelocity({1.0f, 2.0f, 3.0f});
    body.AddForce({100.0f, 0.0f, 0.0f});
    bare.Step(5);
    // Neither the force nor gravity changes the velocity, and the object stays where it is
    // although its velocity is not zero: without the system nothing carries the motion out.
    EXPECT_EQ(body.velocity(), Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(go.transform().position(), Vector3::zero());
    // Starts with a leftover entry, since the query must empty the list even when there is no
    // world to search.
    std::vector<Collider*> found{nullptr};
    EXPECT_EQ(Physics::OverlapSphere(Vector3::zero(), 5.0f, LayerMask::Everything, found), 0);
    EXPECT_TRUE(found.empty());
}
