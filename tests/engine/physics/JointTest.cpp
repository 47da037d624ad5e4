/*
 * Hangs, swings and drops small boxes on fixed, hinge and character joints and checks where they
 * end up. Each test gives an object its collider and body, adds a joint, sets its anchor, limits
 * or connected body, and then steps the simulation. A joint with no connected body holds to the
 * world. Positions are compared with the pivot worked out from the start position plus the anchor,
 * and the joint count in the statistics shows whether a joint is really in force.
 */
#include "PhysicsFixture.h"

#include "engine/core/Log.h"

namespace
{
Rigidbody& Link(GameObject& _Object)
{
    _Object.AddComponent<BoxCollider>().SetSize({0.4f, 0.4f, 0.4f});
    // The body has to be there for a joint to hold anything, so the tests call this before adding
    // one.
    return _Object.AddComponent<Rigidbody>();
}
} // namespace

TEST_F(PhysicsTest, FixedJointToTheWorldHoldsABodyUp)
{
    GameObject& go = Object("Held", {0.0f, 5.0f, 0.0f});
    Link(go);
    go.AddComponent<FixedJoint>();
    Step(100);
    EXPECT_NEAR(go.transform().position().y, 5.0f, 0.02f);
    EXPECT_EQ(physics.stats().joints, 1);
}

TEST_F(PhysicsTest, HingeSwingsAroundItsAnchorAtAFixedDistance)
{
    // A pendulum: the bob hangs 2 below its hinge, turning around z, and starts pushed sideways.
    GameObject& bob = Object("Bob", {0.0f, 3.0f, 0.0f});
    Rigidbody& body = Link(bob);
    HingeJoint& hinge = bob.AddComponent<HingeJoint>();
    hinge.SetAnchor({0.0f, 2.0f, 0.0f});
    hinge.SetAxis(Vector3::forward());
    body.SetVelocity({3.0f, 0.0f, 0.0f});
    // The bob starts at y = 3 and its anchor lies 2 above it, which puts the hinge at 5.
    const Vector3 pivot{0.0f, 5.0f, 0.0f};
    float widest = 0.0f;
    for (int i = 0; i < 100; ++i)
    {
        Step();
        // Checked in every frame, since a joint that stretches and recovers would pass a check at
        // the end; the first bad frame ends the test.
        ASSERT_NEAR(Vector3::Distance(body.position(), pivot), 2.0f, 0.05f) << "frame " << i;
        ASSERT_NEAR(body.position().z, 0.0f, 1e-3f);
        // Keeps the peak, because the bob may be anywhere in its swing when the loop ends.
        widest = std::max(widest, std::fabs(body.position().x));
    }
    EXPECT_GT(widest, 0.5f);
}

TEST_F(PhysicsTest, HingeLimitsStopTheSwing)
{
    GameObject& bob = Object("Bob", {0.0f, 3.0f, 0.0f});
    Rigidbody& body = Link(bob);
    HingeJoint& hinge = bob.AddComponent<HingeJoint>();
    hinge.SetAnchor({0.0f, 2.0f, 0.0f});
    hinge.SetAxis(Vector3::forward());
    hinge.SetUseLimits(true);
    hinge.SetLimits({-10.0f, 10.0f});
    // Twice the push of the free pendulum, so that the limit and not a lack of speed is what stops
    // the bob.
    body.SetVelocity({6.0f, 0.0f, 0.0f});
    float widest = 0.0f;
    for (int i = 0; i < 100; ++i)
    {
        Step();
        widest = std::max(widest, std::fabs(body.position().x));
    }
    // 10 degrees at a length of 2 is 0.35 sideways; without the limit it swings past 1.5.
    EXPECT_LT(widest, 0.6f);
}

TEST_F(PhysicsTest, CharacterJointKeepsALimbAttachedToItsParent)
{
    GameObject& torso = Object("Torso", {0.0f, 5.0f, 0.0f});
    Rigidbody& torsoBody = Link(torso);
    // The torso must not fall, or the shoulder would have no fixed place to measure from.
    torsoBody.SetIsKinematic(true);
    GameObject& arm = Object("Arm", {1.0f, 5.0f, 0.0f});
    Rigidbody& armBody = Link(arm);
    CharacterJoint& joint = arm.AddComponent<CharacterJoint>();
    joint.SetConnectedBody(&torsoBody);
    // Half a unit back from the arm's centre at x = 1, which gives the shoulder at 0.5.
    joint.SetAnchor({-0.5f, 0.0f, 0.0f});
    joint.SetSwingLimits(30.0f, 30.0f);
    Step(100);
    // The shoulder stays put and the arm cannot hang straight down.
    const Vector3 shoulder{0.5f, 5.0f, 0.0f};
    EXPECT_NEAR(Vector3::Distance(armBody.position(), shoulder), 0.5f, 0.05f);
    // Hanging straight down would leave x at 0.5; a swing of 30 degrees gives 0.5 + 0.5 * cos(30)
    // = 0.93, so 0.7 separates the two.
    EXPECT_GT(armBody.position().x, 0.7f);
}

TEST_F(PhysicsTest, JointLetsGoWhenItsConnectedBodyIsDestroyed)
{
    GameObject& anchor = Object("Anchor", {0.0f, 5.0f, 0.0f});
    Rigidbody& anchorBody = Link(anchor);
    anchorBody.SetIsKinematic(true);
    GameObject& hanging = Object("Hanging", {0.0f, 4.0f, 0.0f});
    Link(hanging);
    hanging.AddComponent<FixedJoint>().SetConnectedBody(&anchorBody);
    Step(20);
    EXPECT_NEAR(hanging.transform().position().y, 4.0f, 0.02f);
    EXPECT_EQ(physics.stats().joints, 1);
    // Destroyed at once, between steps, so the next step already has to cope with a joint whose
    // other end is gone.
    DestroyImmediate(anchor);
    Step(20);
    EXPECT_EQ(physics.stats().joints, 0);
    // The joint no longer holds, and the body falls from 4 as if it had never been attached.
    EXPECT_LT(hanging.transform().position().y, 3.5f);
}

TEST_F(PhysicsTest, JointWithoutItsOwnBodyIsReported)
{
    // Has to exist before the steps, as the error is logged while they run.
    LogCapture capture;
    Object("Loose", Vector3::zero()).AddComponent<HingeJoint>();
    Step(2);
    // Two steps but one message: the fault is reported once and not again in each frame.
    EXPECT_EQ(
        capture.Count(LogLevel::Error, "A joint on \"Loose\" needs a Rigidbody on the same object; it holds nothing"),
        1);
    EXPECT_EQ(physics.stats().joints, 0);
}

TEST_F(PhysicsTest, RagdollChainWritesPosesParentsFirst)
{
    // A chain of bodies nested in the hierarchy, as a ragdoll's bones are: each writes its own pose back.
    Floor();
    GameObject& hips = Object("Hips", {0.0f, 3.0f, 0.0f});
    Link(hips);
    // Nested under the hips, so moving the hips' transform moves this one too. A parent written
    // after its child would drag the child off its body's pose.
    GameObject& spine = Object("Spine", {0.0f, 3.5f, 0.0f}, 0, &hips.transform());
    Rigidbody& spineBody = Link(spine);
    spine.AddComponent<CharacterJoint>().SetConnectedBody(hips.GetComponent<Rigidbody>());
    GameObject& head = Object("Head", {0.0f, 4.0f, 0.0f}, 0, &spine.transform());
    Rigidbody& headBody = Link(head);
    head.AddComponent<CharacterJoint>().SetConnectedBody(&spineBody);
    Step(150);
    EXPECT_EQ(physics.stats().joints, 2);
    EXPECT_EQ(physics.stats().bodies, 3);
    // The transforms agree with the bodies, and the pile has come down.
    EXPECT_NEAR(Vector3::Distance(head.transform().position(), headBody.position()), 0.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(spine.transform().position(), spineBody.position()), 0.0f, 1e-4f);
    EXPECT_LT(head.transform().position().y, 2.0f);
}

TEST_F(PhysicsTest, CharacterJointToTheWorldHangsFromItsAnchor)
{
    GameObject& arm = Object("Arm", {1.0f, 5.0f, 0.0f});
    Rigidbody& body = Link(arm);
    CharacterJoint& joint = arm.AddComponent<CharacterJoint>();
    joint.SetAnchor({-1.0f, 0.0f, 0.0f});
    // Wide limits on purpose: the arm starts level and must be free to swing down.
    joint.SetSwingLimits(90.0f, 90.0f);
    Step(150);
    const Vector3 anchor{0.0f, 5.0f, 0.0f};
    EXPECT_NEAR(Vector3::Distance(body.position(), anchor), 1.0f, 0.05f);
    // At a length of 1 this is a drop of at least 0.7, or about 44 degrees below level.
    EXPECT_LT(body.position().y, 4.3f); // swung down from the horizontal
}
