#include "TitanContentSupport.h"

#include "content/LevelTemplates.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "titan/Smash.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr float c_Step = 1.0f / 60.0f;

// The forearm's trigger capsule as a segment in the world, with its radius.
struct Segment
{
    Vector3 a, b;
    float radius = 0.0f;
};

Segment WorldSegment(const CapsuleCollider& _Capsule)
{
    const Transform& t = _Capsule.transform();
    const float half = std::max(0.0f, _Capsule.height() * 0.5f - _Capsule.radius());
    return {t.TransformPoint(_Capsule.center() + Vector3{0.0f, half, 0.0f}),
            t.TransformPoint(_Capsule.center() - Vector3{0.0f, half, 0.0f}), _Capsule.radius()};
}

float DistanceOnFloor(Vector2 _P, Vector3 _A, Vector3 _B)
{
    const Vector2 a{_A.x, _A.z}, b{_B.x, _B.z};
    const Vector2 ab = b - a;
    const float t = Mathf::Clamp01(Vector2::Dot(_P - a, ab) / std::max(1e-6f, ab.sqrMagnitude()));
    return Vector2::Distance(_P, a + ab * t);
}

// The middles of the floor pieces a kind of titan attacks: those of every normal level, or of the
// colossal one, as the shipped tuning lays them out.
std::vector<Vector2> FloorPoints(TitanType _Type)
{
    const LevelsTuning tuning = LoadLevelsTuning();
    const std::vector<LevelLayout> layouts =
        _Type == TitanType::COLOSSAL ? std::vector<LevelLayout>{ColossalLevelLayout(tuning)} : LevelLayouts(tuning);
    std::vector<Vector2> points;
    for (const LevelLayout& layout : layouts)
        for (const LevelLayout::Piece& piece : layout.pieces)
            points.push_back(piece.center);
    return points;
}

// Whether a point of the floor lies within _Margin of the footprint of a box lying flat (its local z
// upright), as the open hand lies in a sweep.
bool UnderFlatBox(Vector2 _P, const BoxCollider& _Box, float _Margin)
{
    const Transform& t = _Box.transform();
    const Vector3 centre = t.TransformPoint(_Box.center());
    const Vector3 local = t.InverseTransformPoint({_P.x, centre.y, _P.y}) - _Box.center();
    return std::fabs(local.x) <= _Box.size().x * 0.5f + _Margin && std::fabs(local.y) <= _Box.size().y * 0.5f + _Margin;
}

struct Sweep
{
    const char* name;
    TitanType type;
    const char* trigger;
    bool right;
};
} // namespace

// A sweep is only fair if it can be jumped and only dangerous if it reaches: the forearm's trigger
// must lie flat under a jumping character's feet and pass over every piece of every arena it faces.
TEST_F(TitanContentTest, TheSweepLiesLowAndCrossesTheWholeArenaWithinTheSwipe)
{
    const Sweep sweeps[] = {
        {"normal right", TitanType::NORMAL, "SwipeR", true},
        {"normal left", TitanType::NORMAL, "SwipeL", false},
        {"colossal right", TitanType::COLOSSAL, "SwipeR", true},
        {"colossal left", TitanType::COLOSSAL, "SwipeL", false},
    };
    for (const Sweep& sweep : sweeps)
    {
        SCOPED_TRACE(sweep.name);
        Titan& titan = Spawn(sweep.type);
        Animator& animator = *titan.m_Animator;
        const Ref<GameObject>& arm = sweep.right ? titan.m_RightArm : titan.m_LeftArm;
        const CapsuleCollider& forearm = CapsuleOf(arm);
        const BoxCollider* palmCollider = arm->GetComponent<BoxCollider>();
        ASSERT_NE(palmCollider, nullptr) << "the open hand has no trigger";
        const BoxCollider& palm = *palmCollider;
        EXPECT_TRUE(palm.isTrigger());
        animator.Evaluate(0.5f);
        animator.SetTrigger(sweep.trigger);

        const std::vector<Vector2> points = FloorPoints(sweep.type);
        float floorMinX = 0.0f, floorMaxX = 0.0f;
        for (const Vector2& point : points)
        {
            floorMinX = std::min(floorMinX, point.x);
            floorMaxX = std::max(floorMaxX, point.x);
        }
        std::vector<bool> touched(points.size(), false);
        // A character is about this wide around its middle.
        const float characterRadius = 0.35f;

        float firstLow = -1.0f, lastLow = -1.0f, firstLowX = 0.0f, lastLowX = 0.0f;
        float minX = 1e9f, maxX = -1e9f;
        // The arm moves every frame but touches characters only at physics steps, which come less often:
        // a point counts as swept only if the arm lies over it at one of those steps.
        float sinceStep = 0.0f;
        for (float time = 0.0f; time < Swipe::c_Duration; time += c_Step)
        {
            animator.Evaluate(c_Step);
            sinceStep += c_Step;
            if (sinceStep < Time::fixedDeltaTime())
                continue;
            sinceStep -= Time::fixedDeltaTime();
            const Bounds bounds = forearm.bounds();
            const bool low = bounds.max().y <= 1.25f && bounds.min().y >= 0.2f;
            if (!low)
                continue;
            const Segment segment = WorldSegment(forearm);
            if (firstLow < 0.0f)
            {
                firstLow = time;
                firstLowX = bounds.center.x;
            }
            lastLow = time;
            lastLowX = bounds.center.x;
            minX = std::min(minX, bounds.min().x);
            maxX = std::max(maxX, bounds.max().x);
            for (size_t i = 0; i < points.size(); ++i)
                if (DistanceOnFloor(points[i], segment.a, segment.b) <= segment.radius + characterRadius ||
                    UnderFlatBox(points[i], palm, characterRadius))
                    touched[i] = true;
        }
        ASSERT_GE(firstLow, 0.0f) << "the forearm never lay low";
        EXPECT_GT(lastLow - firstLow, 1.0f) << "a sweep, not a tap";
        EXPECT_LT(minX, floorMinX);
        EXPECT_GT(maxX, floorMaxX);
        // The titan's right arm sweeps from its right (the world's -x) across to its left, and back for the left arm.
        if (sweep.right)
            EXPECT_LT(firstLowX, lastLowX);
        else
            EXPECT_GT(firstLowX, lastLowX);
        int missed = 0;
        std::string examples;
        for (size_t i = 0; i < points.size(); ++i)
            if (!touched[i] && ++missed <= 5)
                examples += " (" + std::to_string(points[i].x) + ", " + std::to_string(points[i].y) + ")";
        EXPECT_EQ(missed, 0) << "of " << points.size() << " floor pieces never swept, among them" << examples;
    }
    ExpectNoErrorsButTheMissingManager(log);
}

TEST_F(TitanContentTest, AfterTheSweepTheNormalTitanIsBackAtRestAndTheColossalOneStillStands)
{
    for (const TitanType type : {TitanType::NORMAL, TitanType::COLOSSAL})
    {
        Titan& titan = Spawn(type);
        Animator& animator = *titan.m_Animator;
        animator.Evaluate(c_Step);
        animator.SetTrigger("SwipeR");
        for (float time = 0.0f; time < Swipe::c_Duration; time += c_Step)
            animator.Evaluate(c_Step);
        EXPECT_EQ(animator.currentStateName(), type == TitanType::NORMAL ? "Idle" : "SwipeR");
    }
}

TEST_F(TitanContentTest, TheColossalTitanVisiblyRisesToAttackAndSitsBackDown)
{
    Titan& titan = Spawn(TitanType::COLOSSAL);
    Animator& animator = *titan.m_Animator;
    // Biceps under torso under hips.
    const Transform& hips = *titan.m_RightBiceps->transform().parent()->parent();
    animator.Evaluate(c_Step);
    const float seated = hips.position().y;
    for (const char* rise : {"Smash", "SwipeRiseL", "SwipeRiseR"})
    {
        SCOPED_TRACE(rise);
        animator.SetTrigger(rise);
        for (float time = 0.0f; time < titan.m_RiseTime + 0.3f; time += c_Step)
            animator.Evaluate(c_Step);
        EXPECT_GT(hips.position().y, seated + 5.0f);
        animator.SetTrigger("EndPattern");
        for (float time = 0.0f; time < titan.m_SitTime + 0.5f; time += c_Step)
            animator.Evaluate(c_Step);
        EXPECT_EQ(animator.currentStateName(), "Idle");
        EXPECT_NEAR(hips.position().y, seated, 0.5f);
    }
}

TEST_F(TitanContentTest, AtRestTheTitanBreathesAndKeepsItsFistsWhereASmashReturnsThem)
{
    Titan& titan = Spawn(TitanType::NORMAL);
    Animator& animator = *titan.m_Animator;
    const Transform& torso = *titan.m_RightBiceps->transform().parent();
    float low = 1e9f, high = -1e9f;
    for (float time = 0.0f; time < 4.0f; time += c_Step)
    {
        animator.Evaluate(c_Step);
        low = std::min(low, torso.position().y);
        high = std::max(high, torso.position().y);
        // A smash ends with the fist at the rest point and hands the arm back to the clip.
        EXPECT_LT(Vector3::Distance(titan.m_RightHand->transform().position(), titan.m_BaseRightArmAttraction->position()), 0.3f);
        EXPECT_LT(Vector3::Distance(titan.m_LeftHand->transform().position(), titan.m_BaseLeftArmAttraction->position()), 0.3f);
    }
    EXPECT_GT(high - low, 0.2f);
    EXPECT_EQ(animator.currentStateName(), "Idle");
}

// A smash draws the fist to its point through the solver: every point a smash of either arm can aim
// at (on the arc its sector sweeps, or a floor piece that arc point snaps to) must lie within the
// arm's reach, and so must the raised point it strikes from.
TEST_F(TitanContentTest, EachFistReachesTheRaisedPointAndEveryPointItsSmashCanAimAt)
{
    for (const TitanType type : {TitanType::NORMAL, TitanType::COLOSSAL})
    {
        const bool colossal = type == TitanType::COLOSSAL;
        SCOPED_TRACE(colossal ? "colossal" : "normal");
        Titan& titan = Spawn(type);
        titan.m_Animator->Evaluate(c_Step);
        const std::vector<Vector2> floor = FloorPoints(type);
        const float maxAngle = colossal ? Titan::c_ColossalAimAngle : Titan::c_NormalAimAngle;
        const float distance = colossal ? Titan::c_ColossalAimDistance : Titan::c_NormalAimDistance;
        const Vector3 origin = titan.transform().position();
        const Vector3 forward = titan.transform().forward();
        for (const bool right : {true, false})
        {
            FabrikSolver& solver = right ? *titan.m_RightHand : *titan.m_LeftHand;
            const float snap = right ? Titan::c_RightSnapDistance : Titan::c_LeftSnapDistance;
            const Transform& raised = right ? *titan.m_RightArmAttractionUp : *titan.m_LeftArmAttractionUp;
            std::vector<Vector3> points = {raised.position()};
            std::vector<bool> snapTarget(floor.size(), false);
            for (float angle = 0.0f; angle <= maxAngle; angle += 1.0f)
            {
                const Vector3 raw =
                    origin + (Quaternion::AngleAxis(right ? angle : -angle, Vector3::up()) * forward) * distance;
                points.push_back({raw.x, titan.m_CrashPointYOffset, raw.z});
                for (size_t i = 0; i < floor.size(); ++i)
                    if (Vector2::Distance(floor[i], {raw.x, raw.z}) <= snap)
                        snapTarget[i] = true;
            }
            for (size_t i = 0; i < floor.size(); ++i)
                if (snapTarget[i])
                    points.push_back({floor[i].x, titan.m_CrashPointYOffset, floor[i].y});

            solver.SetEnabled(true);
            int missed = 0;
            for (const Vector3& point : points)
            {
                solver.m_Target->SetPosition(point);
                solver.Solve();
                if (Vector3::Distance(solver.transform().position(), point) >= 0.5f && ++missed <= 5)
                    ADD_FAILURE() << (right ? "right" : "left") << " fist short of (" << point.x << ", " << point.y
                                  << ", " << point.z << ")";
            }
            solver.SetEnabled(false);
        }
    }
}

// At the bottom of a smash the hand's target sits 6 behind the smash object along the hand's direction;
// the closed fist must then meet the floor, neither hovering over it nor buried in it, and land inside
// the warning ring.
TEST_F(TitanContentTest, AtTheBottomOfASmashTheClosedFistMeetsTheFloor)
{
    for (const TitanType type : {TitanType::NORMAL, TitanType::COLOSSAL})
    {
        SCOPED_TRACE(type == TitanType::NORMAL ? "normal" : "colossal");
        Titan& titan = Spawn(type);
        titan.m_Animator->Evaluate(c_Step);
        FabrikSolver& solver = *titan.m_RightHand;
        solver.SetEnabled(true);
        const Vector3 crash{-4.0f, titan.m_CrashPointYOffset, 2.0f};
        for (int i = 0; i < 20; ++i)
        {
            solver.m_Target->SetPosition(crash - solver.GetDirection() * Smash::c_StrikeHandTargetOffset);
            solver.Solve();
        }
        SkinnedMeshRenderer& hand = *titan.m_HandsBlendShape;
        hand.SetBlendShapeWeight(hand.sharedMesh()->GetBlendShapeIndex("Fist"), 100.0f);
        Mesh fist;
        hand.BakeMesh(fist);
        float lowest = 1e9f;
        // How far from the crash point the fist reaches at a character's height: the warning ring
        // must show all of it.
        float footprint = 0.0f;
        for (const Vector3& v : fist.vertices())
        {
            const Vector3 world = hand.transform().TransformPoint(v);
            lowest = std::min(lowest, world.y);
            if (world.y < 2.0f)
                footprint = std::max(footprint, Vector2::Distance({world.x, world.z}, {crash.x, crash.z}));
        }
        EXPECT_GT(lowest, -0.8f);
        EXPECT_LT(lowest, 1.0f);
        EXPECT_LE(footprint, LoadTitanTuning().m_WarningRadius);
    }
}

// Between attacks the arms rest by the titan's sides, "Death"-tagged: no part of them may hang low
// enough over the floor to touch a character standing or jumping at the far edge.
TEST_F(TitanContentTest, AtRestNoArmHangsOverTheFloorWithinReachOfACharacter)
{
    // A character stands 1.8 tall and jumps 2.2 higher.
    const float reach = 1.8f + 2.2f + 0.4f;
    for (const TitanType type : {TitanType::NORMAL, TitanType::COLOSSAL})
    {
        SCOPED_TRACE(type == TitanType::NORMAL ? "normal" : "colossal");
        Titan& titan = Spawn(type);
        const std::vector<Vector2> floor = FloorPoints(type);
        float lowest = 1e9f;
        for (float time = 0.0f; time < 3.5f; time += 0.1f)
        {
            titan.m_Animator->Evaluate(0.1f);
            for (const Ref<GameObject>& part :
                 {titan.m_RightArm, titan.m_RightBiceps, titan.m_LeftArm, titan.m_LeftBiceps})
            {
                const Segment s = WorldSegment(CapsuleOf(part));
                for (float k = 0.0f; k <= 1.0f; k += 0.05f)
                {
                    const Vector3 p = Vector3::Lerp(s.a, s.b, k);
                    for (const Vector2& f : floor)
                        if (Vector2::Distance(f, {p.x, p.z}) < s.radius + 1.2f)
                            lowest = std::min(lowest, p.y - s.radius);
                }
            }
        }
        EXPECT_GT(lowest, reach);
    }
}
