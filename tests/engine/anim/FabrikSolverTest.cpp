/*
 * Tests an inverse kinematics solver that turns the joints of a chain so that its tip reaches a
 * target. The fixture builds a two-segment arm, and a test moves the target, steps a frame and
 * reads the joints' world positions. Beyond reaching, the solver has to keep segment lengths, bend
 * towards a pole, blend by weight and run after the animator. Other tests cover chains that are
 * too short or lose a bone, allocations per frame and scaling of the rig.
 */
#include "engine/anim/Animator.h"
#include "engine/anim/FabrikSolver.h"
#include "engine/anim/IKSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/headless/HeadlessDriver.h"
#include "tests/support/HeapCounter.h"
#include "tests/support/LogLines.h"

#include <gtest/gtest.h>

namespace
{
// An arm of three joints pointing up from the origin, one unit per segment: Rig > Root > Mid > Tip.
// The solver sits on the rig, as it would on a character; the target and the pole are free objects.
class FabrikSolverTest : public ::testing::Test
{
protected:
    // Members are initialised in the order they are declared, so the driver must stay above the
    // world and each parent above its child.
    HeadlessDriver driver;
    World& world = driver.world();
    GameObject& rig = world.CreateGameObject("Rig");
    Transform& root = world.CreateGameObject("Root", &rig.transform()).transform();
    Transform& mid = world.CreateGameObject("Mid", &root).transform();
    Transform& tip = world.CreateGameObject("Tip", &mid).transform();
    Transform& target = world.CreateGameObject("Target").transform();
    Transform& pole = world.CreateGameObject("Pole").transform();
    FabrikSolver* solver = nullptr;

    void SetUp() override
    {
        // Local offsets, so mid stands at height 1 and tip at height 2. The arm can reach 2 units
        // from the origin.
        mid.SetLocalPosition({0.0f, 1.0f, 0.0f});
        tip.SetLocalPosition({0.0f, 1.0f, 0.0f});
        solver = &rig.AddComponent<FabrikSolver>();
        solver->SetChain({&root, &mid, &tip});
        solver->m_Target = &target;
    }

    // Holds for the unscaled rig at the origin; a test that scales or moves the rig needs its own
    // lengths.
    void ExpectLengthsKept() const
    {
        EXPECT_NEAR(Vector3::Distance(root.position(), mid.position()), 1.0f, 1e-4f);
        EXPECT_NEAR(Vector3::Distance(mid.position(), tip.position()), 1.0f, 1e-4f);
        EXPECT_NEAR(Vector3::Distance(root.position(), Vector3::zero()), 0.0f, 1e-6f);
    }
    // Which way the middle joint sticks out from the root-target line.
    Vector3 BendSide() const
    {
        // Takes away the part along the line and keeps the sideways part. With the target at (0,
        // 1.5, 0) and mid at (0.66, 0.75, 0) the result is (0.66, 0, 0). A straight arm gives
        // nearly zero, so check the length before normalising.
        const Vector3 line = (target.position() - root.position()).normalized();
        return Vector3::ProjectOnPlane(mid.position() - root.position(), line);
    }
};

TEST_F(FabrikSolverTest, ReachableTargetsAreReachedWithLengthsKept)
{
    // All four lie within the reach of 2; the last is about 1.53 away.
    const Vector3 targets[] = {
        {1.0f, 1.0f, 0.0f},    // off the arm's line
        {0.0f, 1.5f, 0.0f},    // on the arm's line: the straight arm must still bend
        {0.5f, -0.5f, 0.8f},   // behind and below the root
        {-1.2f, 0.3f, -0.9f},  // close to full reach
    };
    for (const Vector3& t : targets)
    {
        SCOPED_TRACE(::testing::Message() << "target " << t);
        // Back to the straight arm, so that a case does not start from the solution of the one
        // before it.
        root.SetLocalRotation(Quaternion::identity());
        mid.SetLocalRotation(Quaternion::identity());
        target.SetPosition(t);
        driver.Step();
        // The solver may stop once it is within its tolerance; the extra 0.001 leaves room for
        // float rounding.
        EXPECT_LE(Vector3::Distance(tip.position(), t), solver->m_Tolerance + 1e-3f);
        ExpectLengthsKept();
    }
}

TEST_F(FabrikSolverTest, UnreachableTargetStretchesTheArmStraightAtIt)
{
    // About 3.74 units away, well past the reach of 2. The joints must then lie on the line to the
    // target, mid at 1 unit and tip at 2.
    const Vector3 t{3.0f, 2.0f, -1.0f};
    target.SetPosition(t);
    driver.Step();
    const Vector3 direction = t.normalized();
    EXPECT_NEAR(Vector3::Distance(mid.position(), direction), 0.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(tip.position(), direction * 2.0f), 0.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(solver->GetDirection(), direction), 0.0f, 1e-4f);
}

TEST_F(FabrikSolverTest, PoleChoosesTheBendSide)
{
    struct Case
    {
        Vector3 target;
        Vector3 pole;
        // A unit vector at right angles to the root-target line, so that the dot product below is
        // the cosine of the angle between it and the bend.
        Vector3 side; // where the elbow must end up, seen from the root-target line
    };
    const Case cases[] = {
        {{0.0f, 1.5f, 0.0f}, {2.0f, 1.0f, 0.0f}, Vector3::right()},
        {{0.0f, 1.5f, 0.0f}, {-2.0f, 1.0f, 0.0f}, Vector3::left()},
        {{0.0f, 1.5f, 0.0f}, {0.0f, 1.0f, 3.0f}, Vector3::forward()},
        // The arm first bends the natural way (towards +x, up-left of a target to the right)...
        {{1.2f, 0.6f, 0.0f}, {2.0f, -2.0f, 0.0f}, Vector3{1.0f, -2.0f, 0.0f}.normalized()},
        // ...and a pole on the other side flips it.
        {{1.2f, 0.6f, 0.0f}, {-1.0f, 2.0f, 0.0f}, Vector3{-1.0f, 2.0f, 0.0f}.normalized()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "target " << c.target << " pole " << c.pole);
        root.SetLocalRotation(Quaternion::identity());
        mid.SetLocalRotation(Quaternion::identity());
        target.SetPosition(c.target);
        pole.SetPosition(c.pole);
        solver->m_Pole = &pole;
        driver.Step();
        const Vector3 bend = BendSide();
        // Stops the case here, because the direction of a bend of almost no length would mean
        // nothing.
        ASSERT_GT(bend.magnitude(), 0.1f) << "the elbow did not bend";
        // A cosine above 0.9 allows about 25 degrees of deviation.
        EXPECT_GT(Vector3::Dot(bend.normalized(), c.side), 0.9f) << "bent towards " << bend;
        // Obeying the pole must not cost the reach.
        EXPECT_LE(Vector3::Distance(tip.position(), c.target), solver->m_Tolerance + 1e-3f);
        ExpectLengthsKept();
    }
}

TEST_F(FabrikSolverTest, SolverThatMustNotActLeavesThePose)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough, as the lambdas capture nothing.
        void (*setUp)(FabrikSolver&, GameObject&);
    };
    const Case cases[] = {
        {"weight 0", [](FabrikSolver& _S, GameObject&) { _S.m_Weight = 0.0f; }},
        {"disabled", [](FabrikSolver& _S, GameObject&) { _S.SetEnabled(false); }},
        {"inactive object", [](FabrikSolver&, GameObject& _Rig) { _Rig.SetActive(false); }},
        {"no target", [](FabrikSolver& _S, GameObject&) { _S.m_Target = nullptr; }},
    };
    const Quaternion rootPose = Quaternion::Euler(10.0f, 20.0f, 30.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Undoes whatever the case before switched off, so that each case has a single reason for
        // the solver to stay idle.
        solver->m_Weight = 1.0f;
        solver->m_Target = &target;
        solver->SetEnabled(true);
        rig.SetActive(true);
        // A turned pose rather than identity, so that a solver that resets the joints is caught as
        // well as one that solves.
        root.SetLocalRotation(rootPose);
        mid.SetLocalRotation(Quaternion::identity());
        target.SetPosition({1.0f, 0.5f, 0.0f});
        c.setUp(*solver, rig);
        driver.Step(3);
        EXPECT_EQ(root.localRotation(), rootPose);
        EXPECT_EQ(mid.localRotation(), Quaternion::identity());
    }
}

TEST_F(FabrikSolverTest, WeightBlendsBetweenThePoseAndTheReach)
{
    target.SetPosition({2.0f, 0.0f, 0.0f}); // out of reach: the full solve turns the root by 90 degrees
    solver->m_Weight = 0.5f;
    driver.Step();
    // The full solve swings the arm from straight up to +x, 90 degrees, and half the weight gives
    // 45.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), root.localRotation()), 45.0f, 0.1f);
    // Blending has to act on rotations. Halfway between the positions (0, 1) and (1, 0), mid would
    // be 0.71 from the root instead of 1.
    ExpectLengthsKept();
}

TEST_F(FabrikSolverTest, TipKeepsItsLocalRotation)
{
    const Quaternion hand = Quaternion::Euler(0.0f, 40.0f, 15.0f);
    tip.SetLocalRotation(hand);
    target.SetPosition({1.0f, 1.0f, 0.5f});
    driver.Step();
    // The tip has no segment after it to aim, so its own rotation belongs to the pose.
    EXPECT_EQ(tip.localRotation(), hand);
    // Shows that the solver did run; an idle one would leave the tip alone too.
    EXPECT_GT(Quaternion::Angle(Quaternion::identity(), root.localRotation()), 1.0f);
}

TEST_F(FabrikSolverTest, SolvesAfterTheAnimatorPosesTheChain)
{
    // The clip lays the arm flat along -x every frame; the solver must still win.
    auto controller = std::make_shared<AnimatorController>("Arm");
    const int bone = controller->AddBone("Root");
    // The lambda captures the bone index by value, since the controller calls it long after this
    // statement. A quarter turn about forward carries up to -x.
    controller->AddState("Lie", {1.0f, true, [bone](float, AnimationPose& _Pose)
                                 { _Pose.SetRotation(bone, Quaternion::AngleAxis(90.0f, Vector3::forward())); }});
    Animator& animator = rig.AddComponent<Animator>();
    animator.SetController(controller);

    const Vector3 t{1.0f, 1.2f, 0.3f};
    target.SetPosition(t);
    // Several frames, because the clip overwrites the root's rotation again each time. If the
    // solver ran before the animator, the tip would end in the clip's pose.
    for (int frame = 0; frame < 3; ++frame)
    {
        driver.Step();
        EXPECT_LE(Vector3::Distance(tip.position(), t), solver->m_Tolerance + 1e-3f) << "frame " << frame;
        ExpectLengthsKept();
    }
    // The animator is really posing: without the solver the clip's pose shows.
    solver->SetEnabled(false);
    // With the solver off, mid must land at (-1, 0, 0), one unit along the clip's direction.
    driver.Step();
    EXPECT_NEAR(Vector3::Distance(mid.position(), Vector3::left()), 0.0f, 1e-4f);
}

TEST_F(FabrikSolverTest, DirectionIsTheLastSegment)
{
    target.SetPosition({1.0f, 1.0f, 0.0f});
    driver.Step();
    // Worked out from the joints themselves, so the reported direction must match the solved pose
    // and not the line to the target.
    const Vector3 expected = (tip.position() - mid.position()).normalized();
    EXPECT_NEAR(Vector3::Distance(solver->GetDirection(), expected), 0.0f, 1e-5f);
    EXPECT_NEAR(solver->GetDirection().magnitude(), 1.0f, 1e-5f);

    // Without a chain there is no last segment, and the answer is the zero vector instead of a
    // unit one.
    FabrikSolver& unset = world.CreateGameObject("Unset").AddComponent<FabrikSolver>();
    EXPECT_EQ(unset.GetDirection(), Vector3::zero());
}

TEST_F(FabrikSolverTest, ShortChainIsRefusedWithAnError)
{
    // The fixture's own solver would move the tip and spoil the check that it stays in place.
    solver->SetEnabled(false);
    LogCapture log;
    FabrikSolver& other = world.CreateGameObject("Lonely").AddComponent<FabrikSolver>();
    other.SetChain({&tip});
    other.m_Target = &target;
    // Checked before any step: the refusal is logged by SetChain itself, not by the solving.
    EXPECT_EQ(CountLines(log, LogLevel::Error, {"Lonely", "at least two bones"}), 1);
    const Vector3 before = tip.position();
    driver.Step();
    EXPECT_EQ(tip.position(), before);
    // The refused chain is not kept, so later frames have nothing to solve.
    EXPECT_TRUE(other.chain().empty());
}

TEST_F(FabrikSolverTest, DestroyedSolverAndBonesAreHandled)
{
    target.SetPosition({1.0f, 1.0f, 0.0f});
    driver.Step();
    IKSystem* system = world.GetSystem<IKSystem>();
    ASSERT_NE(system, nullptr); // found or added by the solver itself
    EXPECT_EQ(system->solverCount(), 1);

    // The solver still lists the tip it was given, so the next step has to notice that the bone is
    // gone.
    world.DestroyImmediate(&tip.gameObject()); // a chain missing a bone is left alone
    driver.Step();
    world.DestroyImmediate(solver);
    driver.Step();
    // A destroyed solver must leave the system's list, or the system would go on visiting it.
    EXPECT_EQ(system->solverCount(), 0);
}

TEST_F(FabrikSolverTest, SteadySolvingAllocatesNothing)
{
    pole.SetPosition({2.0f, 1.0f, 0.0f});
    solver->m_Pole = &pole;
    target.SetPosition({1.0f, 1.0f, 0.0f});
    // Two frames to warm up, so that buffers filled on first use are not counted.
    driver.Step(2);
    AllocationScope scope;
    for (int frame = 0; frame < 20; ++frame)
    {
        // The height falls from 1.0 to 0.05 over the 20 frames, which gives the solver new work
        // each time while the target stays within reach.
        target.SetPosition({1.0f, 1.0f - 0.05f * static_cast<float>(frame), 0.2f});
        driver.Step();
    }
    EXPECT_EQ(scope.count(), 0);
}

TEST_F(FabrikSolverTest, RigScaledAfterSetChainStillReaches)
{
    // Scaled after SetUp has already set the chain. The target is about 3.35 away, beyond the old
    // reach of 2 but within the new 4, so lengths remembered from SetChain would fall short.
    rig.transform().SetLocalScale({2.0f, 2.0f, 2.0f}); // segments of 2 now
    const Vector3 t{2.0f, 2.5f, 1.0f};
    target.SetPosition(t);
    driver.Step();
    EXPECT_LE(Vector3::Distance(tip.position(), t), solver->m_Tolerance + 1e-3f);
    EXPECT_NEAR(Vector3::Distance(root.position(), mid.position()), 2.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(mid.position(), tip.position()), 2.0f, 1e-4f);
}
} // namespace
