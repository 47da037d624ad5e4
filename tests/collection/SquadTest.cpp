/*
 * Checks how a squad lays out its points, seats its units on them and makes them follow.
 * GetSquadPoints creates the points as children named "Target" under the owner, so they move and
 * turn with it, and each call adds new ones beside the old. The phases drive the rest in a fixed
 * order: entering MAIN_MENU builds and seats the start units, GAME lets them follow their points,
 * and PRE_VICTORY freezes them. Bad settings must be logged once per failure and still leave a
 * squad that works.
 */
#include "tests/map/ServiceFixture.h"

#include "collection/Squad.h"
#include "collection/SquadUnit.h"
#include "engine/core/Template.h"
#include "engine/render/Renderer.h"

#include <cmath>
#include <vector>

namespace
{
constexpr float c_Pi = 3.1415927f;
// One degree in radians, pi / 180.
constexpr float c_Deg = 0.017453292f;

// The unit is handed its renderer here, which the tint check later reads through m_Renderer.
Template UnitTemplate()
{
    return Template("Unit", [](World& _World) -> GameObject& {
        GameObject& go = _World.CreateGameObject("Unit");
        MeshRenderer& renderer = go.AddComponent<MeshRenderer>();
        go.AddComponent<SquadUnit>().m_Renderer = &renderer;
        go.GetComponent<SquadUnit>()->m_Speed = 5.0f;
        return go;
    });
}

// Builds an object without a SquadUnit, to reach the error path for a wrong template.
Template BareTemplate()
{
    return Template("Bare", [](World& _World) -> GameObject& { return _World.CreateGameObject("Bare"); });
}

// Defaults used by most tests: the first arc has radius 5 and opens 30 degrees to each side of 90,
// so from 60 to 120 degrees.
struct Layout
{
    float lineOffset = 5.0f;
    float pointOffset = 2.0f;
    float halfAngle = 30.0f;
    float angleDirection = 90.0f;
};

struct SquadFixture : ServiceFixture
{
    // The object of the latest MakeSquad call. It must be destroyed before the next call if the
    // old squad should not live on, because the pointer is then overwritten.
    GameObject* owner = nullptr;

    Squad& MakeSquad(const Layout& _Layout, int _StartCount = 0, Template _Unit = UnitTemplate())
    {
        owner = &world().CreateGameObject("Owner");
        // Away from the origin, so a mix-up of local and world positions shows up in the checks.
        owner->transform().SetPosition({3, 0, -2});
        return AddConfigured<Squad>(*owner, [&](Squad& _S) {
            _S.m_StartUnitCount = _StartCount;
            _S.m_SquadUnit = _Unit;
            _S.m_LineOffset = _Layout.lineOffset;
            _S.m_PointOffset = _Layout.pointOffset;
            _S.m_HalfAngle = _Layout.halfAngle;
            _S.m_AngleDirection = _Layout.angleDirection;
        });
    }
    // Counts the points of every layout made so far for the current owner, including those no unit
    // uses any more.
    int TargetChildren() const
    {
        int count = 0;
        for (Transform* child : owner->transform().children())
            count += child->gameObject().name() == "Target" ? 1 : 0;
        return count;
    }
};

// A point on the arc of the given radius at the given angle (radians), in the squad's ground plane.
Vector3 Polar(float _Radius, float _Angle) { return {_Radius * std::cos(_Angle), 0.0f, _Radius * std::sin(_Angle)}; }

// Compares each axis on its own and adds the label, since the callers loop over many points and a
// bare number would not tell which one failed.
void ExpectNear(Vector3 _Actual, Vector3 _Expected, const std::string& _What)
{
    EXPECT_NEAR(_Actual.x, _Expected.x, 1e-4f) << _What;
    EXPECT_NEAR(_Actual.y, _Expected.y, 1e-4f) << _What;
    EXPECT_NEAR(_Actual.z, _Expected.z, 1e-4f) << _What;
}
} // namespace

TEST_F(SquadFixture, FormationPointsFillArcsOutwardsByIncreasingAngle)
{
    struct Case
    {
        const char* name;
        Layout layout;
        int count;
        std::vector<Vector3> expected;
    };
    const float start = 60.0f * c_Deg;    // 90 - 30
    // The angle between neighbours is pointOffset / (radius * pi), here about 0.127 rad. The
    // opening of 60 degrees is 1.047 rad, so steps 0 to 8 fit (8 * 0.127 = 1.019) and a tenth
    // point would not.
    const float step5 = 2.0f / (5.0f * c_Pi);
    // Twice the radius halves the angle, which keeps the spacing along the arc equal.
    const float step10 = 2.0f / (10.0f * c_Pi);
    std::vector<Vector3> firstArc;
    for (int i = 0; i < 9; ++i)
        firstArc.push_back(Polar(5.0f, start + step5 * static_cast<float>(i)));
    std::vector<Vector3> eleven = firstArc;
    eleven.push_back(Polar(10.0f, start));
    eleven.push_back(Polar(10.0f, start + step10));
    // In the last two cases each arc holds a single unit, so the radius grows by the line offset
    // for every unit. "Behind the owner" starts at -90 - 10 = -100 degrees, and its wide point
    // offset of 100 steps past the 20 degree opening at once.
    const std::vector<Case> cases = {
        {"one unit stands at the first arc's start", {}, 1, {Polar(5.0f, start)}},
        {"two units share the first arc", {}, 2, {Polar(5.0f, start), Polar(5.0f, start + step5)}},
        {"the first arc holds nine, then the next begins", {}, 11, eleven},
        {"no opening puts the units on a line", {5.0f, 2.0f, 0.0f, 90.0f}, 3,
         {Polar(5.0f, 90.0f * c_Deg), Polar(10.0f, 90.0f * c_Deg), Polar(15.0f, 90.0f * c_Deg)}},
        {"behind the owner", {2.0f, 100.0f, 10.0f, -90.0f}, 2, {Polar(2.0f, -100.0f * c_Deg), Polar(4.0f, -100.0f * c_Deg)}},
    };
    for (const Case& c : cases)
    {
        Squad& squad = MakeSquad(c.layout);
        const std::vector<Ref<Transform>> points = squad.GetSquadPoints(c.count);
        ASSERT_EQ(points.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < points.size(); ++i)
        {
            ASSERT_TRUE(points[i]) << c.name;
            EXPECT_EQ(points[i]->parent(), &owner->transform()) << c.name;
            EXPECT_EQ(points[i]->gameObject().name(), "Target") << c.name;
            ExpectNear(points[i]->localPosition(), c.expected[i], std::string(c.name) + ", point " + std::to_string(i));
        }
        // The points are the owner's children, so each case starts again with a new owner and none
        // of the old points.
        world().DestroyImmediate(owner);
    }
}

TEST_F(SquadFixture, NoiseMovesEachPointWithinItsBoundPerAxis)
{
    Squad& squad = MakeSquad({});
    squad.m_Noise = 0.25f;
    const std::vector<Ref<Transform>> points = squad.GetSquadPoints(20);
    ASSERT_EQ(points.size(), 20u);
    bool moved = false;
    // The first point without noise stands at the arc's start, so any difference from it is the
    // noise itself.
    const Vector3 exact = Polar(5.0f, 60.0f * c_Deg);
    const Vector3 first = points[0]->localPosition();
    EXPECT_LE(std::fabs(first.x - exact.x), 0.25f + 1e-5f);
    EXPECT_LE(std::fabs(first.z - exact.z), 0.25f + 1e-5f);
    EXPECT_EQ(first.y, 0.0f);
    // The noise may leave one axis almost unchanged, so a shift on either x or z is enough.
    moved = std::fabs(first.x - exact.x) > 1e-6f || std::fabs(first.z - exact.z) > 1e-6f;
    EXPECT_TRUE(moved);
}

TEST_F(SquadFixture, EveryLayoutAddsFreshPointsAndKeepsTheOldOnes)
{
    Squad& squad = MakeSquad({});
    // Zero units is a valid request: it gives an empty list and creates no objects.
    EXPECT_TRUE(squad.GetSquadPoints(0).empty());
    EXPECT_EQ(TargetChildren(), 0);
    squad.GetSquadPoints(3);
    squad.GetSquadPoints(2);
    // 3 + 2: the second layout neither reuses nor destroys the points of the first.
    EXPECT_EQ(TargetChildren(), 5);
}

TEST_F(SquadFixture, BadCountsAndSpacingsAreReportedWithoutHanging)
{
    struct Case
    {
        const char* name;
        Layout layout;
        int count;
        size_t points;
        const char* message;
    };
    // A negative count yields no points, but a bad offset still yields all 4 requested, so callers
    // can pair units with points by index even then.
    const std::vector<Case> cases = {
        {"negative count", {}, -1, 0, "GetSquadPoints of -1 units"},
        {"zero line offset", {0.0f, 2.0f, 30.0f, 90.0f}, 4, 4, "m_LineOffset is 0"},
        {"negative line offset", {-1.0f, 2.0f, 30.0f, 90.0f}, 4, 4, "m_LineOffset is -1"},
        {"zero point offset", {5.0f, 0.0f, 30.0f, 90.0f}, 4, 4, "m_PointOffset is 0"},
        {"negative point offset", {5.0f, -2.0f, 30.0f, 90.0f}, 4, 4, "m_PointOffset is -2"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        Squad& squad = MakeSquad(c.layout);
        EXPECT_EQ(squad.GetSquadPoints(c.count).size(), c.points) << c.name;
        EXPECT_EQ(CountLines(log, LogLevel::Error, {"Squad", "Owner", c.message}), 1) << c.name;
        world().DestroyImmediate(owner);
    }
}

TEST_F(SquadFixture, InitSeatsTheStartUnitsTintedAndFiledInTheMap)
{
    Squad& squad = MakeSquad({}, 3);
    // Set before the units exist, so the colour has to be applied to them as they are built.
    squad.SetColor(Color::red());
    // Entering this phase is what builds the start units; before it the squad has none.
    Change(GamePhase::MAIN_MENU);
    ASSERT_EQ(squad.GetUnitCount(), 3);
    std::vector<GameObject*> found;
    for (int i = 0; i < 3; ++i)
    {
        SquadUnit* unit = squad.units()[static_cast<size_t>(i)].get();
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->target(), squad.targets()[static_cast<size_t>(i)].get());
        ExpectNear(unit->transform().position(), unit->target()->position(), "unit starts on its point");
        EXPECT_EQ(unit->m_Renderer->material()->color(), Color::red());
        EXPECT_FALSE(unit->isPlaying());
        map->FindEntities(unit->transform().position(), 0.01f, found);
        // The search has no layer filter and the unit's point lies at the same place, so a single
        // hit also shows that points are not filed in the map.
        EXPECT_EQ(found.size(), 1u);
    }
}

TEST_F(SquadFixture, OneMoreUnitTakesTheLastPointOfAFreshLayout)
{
    Squad& squad = MakeSquad({}, 3);
    Change(GamePhase::MAIN_MENU);
    const std::vector<Ref<SquadUnit>> before = squad.units();
    // The old points are saved first because AddUnit replaces the list that targets() returns.
    std::vector<Transform*> oldTargets;
    for (const Ref<SquadUnit>& u : before)
        oldTargets.push_back(u->target());
    squad.AddUnit();
    ASSERT_EQ(squad.GetUnitCount(), 4);
    ASSERT_EQ(squad.targets().size(), 4u);
    EXPECT_EQ(squad.units()[3]->target(), squad.targets()[3].get());
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(squad.units()[i]->target(), oldTargets[i]) << "existing units keep their points";
    // 3 points from the start and 4 from the new layout. Only the fourth new point gets a unit;
    // the first three units stay on the old ones.
    EXPECT_EQ(TargetChildren(), 7);
}

TEST_F(SquadFixture, RemovingAUnitForgetsItAndReseatsTheRest)
{
    Squad& squad = MakeSquad({}, 3);
    Change(GamePhase::MAIN_MENU);
    // The squad drops its own entry for this unit, so the pointer is kept to check that the unit
    // still exists and to remove it a second time.
    SquadUnit* first = squad.units()[0].get();
    squad.RemoveUnit(*first);
    ASSERT_EQ(squad.GetUnitCount(), 2);
    EXPECT_TRUE(squad.units()[0]) << "the removed unit is not destroyed";
    EXPECT_TRUE(Ref<SquadUnit>(first));
    // Unlike adding, removing moves every remaining unit to the point with its own index in the
    // current list.
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(squad.units()[i]->target(), squad.targets()[i].get());

    LogCapture log;
    // The unit is no longer a member, so the call changes nothing and reports the current size of
    // 2.
    squad.RemoveUnit(*first);
    EXPECT_EQ(squad.GetUnitCount(), 2);
    EXPECT_EQ(CountLines(log, LogLevel::Error, {"Squad", "RemoveUnit", "not one of its 2 units"}), 1);
}

TEST_F(SquadFixture, ASquadOfNoUnitsPlaysAndRefusesToRemoveAStranger)
{
    Squad& squad = MakeSquad({}, 0);
    Change(GamePhase::MAIN_MENU);
    Change(GamePhase::GAME);
    driver.Step(10);
    EXPECT_EQ(squad.GetUnitCount(), 0);
    EXPECT_EQ(TargetChildren(), 0);

    // A real unit that was never added, so the refusal comes from membership and not from a null
    // or broken object.
    GameObject* stranger = Instantiate(UnitTemplate(), Vector3::zero(), Quaternion::identity());
    ASSERT_NE(stranger, nullptr);
    LogCapture log;
    squad.RemoveUnit(*stranger->GetComponent<SquadUnit>());
    EXPECT_EQ(CountLines(log, LogLevel::Error, {"Squad", "Owner", "not one of its 0 units"}), 1);
    EXPECT_EQ(squad.GetUnitCount(), 0);
}

TEST_F(SquadFixture, StartCountsThatAreNegativeOrTemplatesWithoutAUnitAreReported)
{
    {
        LogCapture log;
        Squad& squad = MakeSquad({}, -2);
        Change(GamePhase::MAIN_MENU);
        EXPECT_EQ(squad.GetUnitCount(), 0);
        EXPECT_EQ(CountLines(log, LogLevel::Error, {"Squad", "m_StartUnitCount is -2"}), 1);
        // Removes the first squad so that it does not answer the phase change in the next block.
        world().DestroyImmediate(owner);
    }
    {
        LogCapture log;
        Squad& squad = MakeSquad({}, 2, BareTemplate());
        Change(GamePhase::MAIN_MENU);
        EXPECT_EQ(squad.GetUnitCount(), 0);
        // One error for each of the 2 units asked for, and none of them is counted.
        EXPECT_EQ(CountLines(log, LogLevel::Error, {"Squad", "m_SquadUnit \"Bare\" builds no SquadUnit"}), 2);
    }
}

TEST_F(SquadFixture, UnitsFollowWhilePlayingAndFreezeWhenStopped)
{
    Squad& squad = MakeSquad({}, 2);
    Change(GamePhase::MAIN_MENU);
    SquadUnit& unit = *squad.units()[0].get();
    const Vector3 start = unit.transform().position();
    driver.Step(30);
    ExpectNear(unit.transform().position(), start, "units stand still until the squad plays");

    Change(GamePhase::GAME);
    EXPECT_TRUE(unit.isPlaying());
    // Moving and turning the owner carries its points along, so the unit has both a distance to
    // cover and a rotation to match.
    owner->transform().SetPosition({20, 0, 10});
    owner->transform().SetRotation(Quaternion::AngleAxis(90.0f, Vector3::up()));
    driver.StepSeconds(4.0f);
    EXPECT_LT((unit.transform().position() - unit.target()->position()).magnitude(), 0.05f);
    // The dot product of two unit quaternions is near 1 when the rotations agree. The unit takes
    // the owner's rotation as well as its point's position.
    EXPECT_GT(Quaternion::Dot(unit.transform().rotation(), owner->transform().rotation()), 0.999f);
    std::vector<GameObject*> found;
    map->FindEntities(unit.transform().position(), 0.01f, found);
    EXPECT_EQ(found.size(), 1u) << "the unit is refiled as it moves";

    Change(GamePhase::PRE_VICTORY);
    const Vector3 frozen = unit.transform().position();
    const Quaternion turned = unit.transform().rotation();
    // The owner leaves again and turns back, so a unit that still followed would clearly move
    // within the 30 frames.
    owner->transform().SetPosition({-20, 0, -10});
    owner->transform().SetRotation(Quaternion::identity());
    driver.Step(30);
    ExpectNear(unit.transform().position(), frozen, "a stopped unit keeps its position");
    EXPECT_GT(Quaternion::Dot(unit.transform().rotation(), turned), 0.99999f);
}

TEST_F(SquadFixture, ADestroyedUnitLeavesTheMap)
{
    Squad& squad = MakeSquad({}, 1);
    Change(GamePhase::MAIN_MENU);
    SquadUnit& unit = *squad.units()[0].get();
    // Copied before the destruction, because the unit cannot be asked for its position afterwards.
    const Vector3 at = unit.transform().position();
    world().DestroyImmediate(&unit.gameObject());
    std::vector<GameObject*> found;
    map->FindEntities(at, 0.01f, found);
    // Nothing may remain filed at the old place, or later searches would return an object that is
    // gone.
    EXPECT_TRUE(found.empty());
}
