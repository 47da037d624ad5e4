/*
 * Checks where point generators place objects, using real generators in a headless world. A test
 * adds a generator component to an object, sets its public fields, calls Generate() and reads the
 * results back as children of the generator's transform. Layouts are compared in local space with
 * noise turned off, so the positions can be predicted. Noise, the turn through the templates and
 * refused settings have tests of their own. A refused layout has to leave one error in the log and
 * no children.
 */
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/headless/HeadlessDriver.h"
#include "terrain/PointGeneratorCircle.h"
#include "terrain/PointGeneratorParallelepiped.h"
#include "terrain/PointGeneratorRectangle.h"
#include "terrain/PointGeneratorSphere.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Positions are read relative to the generator, so the result does not depend on where it stands
// in the world. Entries keep the order of the child list.
std::vector<Vector3> LocalPositions(const PointGenerator& _Generator)
{
    std::vector<Vector3> positions;
    for (const Transform* child : _Generator.transform().children())
        positions.push_back(child->localPosition());
    return positions;
}

// The product is an empty object that carries the template's own name, so a test can tell from an
// object's name which template made it. The lambda copies the name because it runs after this
// function has returned.
Template Marker(const std::string& _Name)
{
    return Template(_Name, [_Name](World& _World) -> GameObject& { return _World.CreateGameObject(_Name); });
}
} // namespace

TEST(PointGenerator, EachKindFillsItsRegion)
{
    // low and high are the smallest and largest coordinates per axis over the whole layout, so
    // they need not be points of it themselves.
    struct Case
    {
        const char* name;
        std::function<PointGenerator&(GameObject&)> make;
        size_t count;
        Vector3 low, high;
    };
    // The rectangle starts on its low edge and leaves out the high one: size 3 at spacing 0.5
    // gives points at -1.5, -1.0, ... 1.0 and none at 1.5. The box uses cell centres instead, so
    // it starts half a step in, at -1.5 + 0.25 = -1.25, and is symmetric about the origin.
    const Case cases[] = {
        {"rectangle 3 x 3 every 0.5: 6 x 6 from -1.5 to 1.0",
         [](GameObject& _Go) -> PointGenerator& { return _Go.AddComponent<PointGeneratorRectangle>(); }, 36,
         {-1.5f, 0, -1.5f}, {1.0f, 0, 1.0f}},
        {"rectangle 2 x 1 every 1",
         [](GameObject& _Go) -> PointGenerator& {
             auto& g = _Go.AddComponent<PointGeneratorRectangle>();
             // The x side of 2 gives points at -1 and 0. The z side of 1 gives a single point on
             // its low edge, so low and high share z = -0.5.
             g.m_Size = {2, 1};
             g.m_PointOffset = 1;
             return g;
         },
         2, {-1, 0, -0.5f}, {0, 0, -0.5f}},
        {"rectangle narrower than its spacing still has its first point",
         [](GameObject& _Go) -> PointGenerator& {
             auto& g = _Go.AddComponent<PointGeneratorRectangle>();
             // The side is only a fifth of a step, yet its start corner at -0.1 gets a point. A
             // count of 0.2 / 1 rounded down would place nothing.
             g.m_Size = {0.2f, 0.2f};
             g.m_PointOffset = 1;
             return g;
         },
         1, {-0.1f, 0, -0.1f}, {-0.1f, 0, -0.1f}},
        {"box 3 x 3 x 3 every 0.5: cell centres from -1.25 to 1.25",
         [](GameObject& _Go) -> PointGenerator& { return _Go.AddComponent<PointGeneratorParallelepiped>(); }, 216,
         {-1.25f, -1.25f, -1.25f}, {1.25f, 1.25f, 1.25f}},
        {"box 2 x 1 x 4 every 1",
         [](GameObject& _Go) -> PointGenerator& {
             auto& g = _Go.AddComponent<PointGeneratorParallelepiped>();
             // Three different sides would expose swapped axes: 2 x 1 x 4 = 8 cells, centred at
             // -0.5 and 0.5 on x, 0 on y and -1.5 to 1.5 on z.
             g.m_Size = {2, 1, 4};
             g.m_PointOffset = 1;
             return g;
         },
         8, {-0.5f, 0, -1.5f}, {0.5f, 0, 1.5f}},
        {"ball of 4 every 1",
         [](GameObject& _Go) -> PointGenerator& { return _Go.AddComponent<PointGeneratorSphere>(); }, 280,
         {-3.5f, -3.5f, -3.5f}, {3.5f, 3.5f, 3.5f}},
        {"ball of 1.5 every 1: the box's 27 less its 8 corners",
         [](GameObject& _Go) -> PointGenerator& {
             auto& g = _Go.AddComponent<PointGeneratorSphere>();
             // The cell centres are -1, 0 and 1 on each axis. Corners lie sqrt(3) = 1.73 from the
             // middle and drop out, while edge cells at sqrt(2) = 1.41 stay inside 1.5.
             g.m_Radius = 1.5f;
             return g;
         },
         19, {-1, -1, -1}, {1, 1, 1}},
        {"fan of 4, arcs at 1, 2 and 3, 90 degrees wide",
         [](GameObject& _Go) -> PointGenerator& { return _Go.AddComponent<PointGeneratorCircle>(); }, 30,
         {0.70711f, 0, -2.12132f}, {2.99727f, 0, 1.93276f}},
        {"fan within its first line: one arc, one point straight ahead",
         [](GameObject& _Go) -> PointGenerator& {
             // The radius of 0.5 ends before the first arc, but the arc at 1 is still made. A half
             // angle of 0 leaves it one point, and direction 90 puts that point on +z.
             auto& g = _Go.AddComponent<PointGeneratorCircle>();
             g.m_Radius = 0.5f;
             g.m_HalfAngle = 0;
             g.m_AngleDirection = 90;
             return g;
         },
         1, {0, 0, 1}, {0, 0, 1}},
    };
    // The default fan's 30 points follow from a spacing of 1 / pi along the arcs: a quarter circle
    // of radius r holds r * pi * pi / 2 steps, about 4.9, 9.9 and 14.8, rounded up to 5, 10 and
    // 15. The start angle gets a point and the end angle does not, so z reaches -2.12 on one side
    // but only 1.93 on the other.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HeadlessDriver driver;
        PointGenerator& generator = c.make(driver.world().CreateGameObject("Generator"));
        // Some kinds start with noise on, as the box does, and shifted points would miss the
        // tolerance below.
        generator.m_HasNoise = false;
        generator.Generate();
        const std::vector<Vector3> positions = LocalPositions(generator);
        // This has to stop the test on a mismatch, because front() on an empty vector is
        // undefined.
        ASSERT_EQ(positions.size(), c.count);
        Vector3 low = positions.front(), high = positions.front();
        for (const Vector3& p : positions)
        {
            low = Vector3::Min(low, p);
            high = Vector3::Max(high, p);
        }
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(low[axis], c.low[axis], 1e-4f) << "axis " << axis;
            EXPECT_NEAR(high[axis], c.high[axis], 1e-4f) << "axis " << axis;
        }
    }
}

TEST(PointGenerator, TheFanPutsEachArcOnItsRadiusWithinTheAngle)
{
    HeadlessDriver driver;
    auto& fan = driver.world().CreateGameObject("Fan").AddComponent<PointGeneratorCircle>();
    EXPECT_FALSE(fan.m_HasNoise) << "the fan starts without noise";
    fan.m_AngleDirection = 90.0f; // centred on +z
    // Direction 90 with a half angle of 30 spans 60 to 120 degrees.
    fan.m_HalfAngle = 30.0f;
    fan.Generate();
    // Indexed by the arc's radius, so slot 0 stays unused. The two ASSERTs on arc keep the index
    // inside the array.
    int perArc[4] = {};
    for (const Vector3& p : LocalPositions(fan))
    {
        // Rounding the distance finds the nearest arc, and comparing the two then shows that the
        // point lies on that arc and not between two of them.
        const float r = std::sqrt(p.x * p.x + p.z * p.z);
        const int arc = static_cast<int>(std::lround(r));
        ASSERT_GE(arc, 1);
        ASSERT_LE(arc, 3);
        EXPECT_NEAR(r, static_cast<float>(arc), 1e-4f);
        ++perArc[arc];
        // The start angle belongs to the fan, so its bound gets a little slack for rounding. The
        // end angle does not, so its bound is strict.
        const float degrees = std::atan2(p.z, p.x) * 57.29578f;
        EXPECT_GE(degrees, 60.0f - 1e-3f);
        EXPECT_LT(degrees, 120.0f);
    }
    // Points 1 / pi apart along every arc: longer arcs hold more.
    EXPECT_LT(perArc[1], perArc[2]);
    // Sixty degrees hold about 3.3, 6.6 and 9.9 steps on the three arcs, so the counts must rise
    // strictly.
    EXPECT_LT(perArc[2], perArc[3]);
}

TEST(PointGenerator, NoiseMovesPointsAlongTheGroundOnlyAndWithinItsReach)
{
    HeadlessDriver driver;
    auto& box = driver.world().CreateGameObject("Box").AddComponent<PointGeneratorParallelepiped>();
    EXPECT_TRUE(box.m_HasNoise);
    box.m_Noise = 0.2f;
    // Two cells per axis put each coordinate at -0.5 or 0.5 before noise is added.
    box.m_Size = {2, 2, 2};
    box.m_PointOffset = 1;
    box.Generate();
    const std::vector<Vector3> positions = LocalPositions(box);
    ASSERT_EQ(positions.size(), 8u);
    // A single offset may come out close to zero, so movement is asked of at least one coordinate,
    // not of each.
    bool moved = false;
    for (const Vector3& p : positions)
    {
        EXPECT_TRUE(p.y == -0.5f || p.y == 0.5f) << "y is never moved: " << p.y;
        for (const float v : {p.x, p.z})
        {
            // Taking the magnitude folds -0.5 and 0.5 into one case. That works because a reach of
            // 0.2 cannot carry a coordinate across zero: magnitudes stay between 0.3 and 0.7.
            EXPECT_LE(std::fabs(std::fabs(v) - 0.5f), 0.2f + 1e-5f);
            moved = moved || std::fabs(std::fabs(v) - 0.5f) > 1e-4f;
        }
    }
    EXPECT_TRUE(moved);
}

TEST(PointGenerator, TemplatesAreUsedInTurnAndCopiesStayInTheGeneratorsSpace)
{
    HeadlessDriver driver;
    GameObject& go = driver.world().CreateGameObject("Rows");
    // Standing away from the origin makes local and world positions differ, so copies placed in
    // the wrong space would be noticed.
    go.transform().SetPosition({5, 1, 0});
    auto& rows = go.AddComponent<PointGeneratorRectangle>();
    rows.m_HasNoise = false;
    // Four points in one row, one more than there are templates, so the turn has to wrap back to
    // the first.
    rows.m_Size = {4, 1};
    rows.m_PointOffset = 1;
    rows.m_Prefabs = {Marker("Rock"), Marker("Bush"), Marker("Tree")};
    rows.Generate();
    const auto& children = rows.transform().children();
    ASSERT_EQ(children.size(), 4u);
    const char* expected[] = {"Rock", "Bush", "Tree", "Rock"};
    for (size_t i = 0; i < children.size(); ++i)
    {
        EXPECT_EQ(children[i]->gameObject().name(), expected[i]);
        EXPECT_EQ(children[i]->localPosition(), (Vector3{-2.0f + static_cast<float>(i), 0, -0.5f}));
        // World position is local position plus (5, 1, 0): the first copy is at -2 + 5 = 3.
        EXPECT_EQ(children[i]->position(), (Vector3{3.0f + static_cast<float>(i), 1, -0.5f}));
        // Turned about the up axis only.
        EXPECT_EQ(children[i]->up(), Vector3::up());
    }
    // The turn carries on from where the last run stopped.
    EXPECT_EQ(rows.GeneratePoint(Vector3::zero())->name(), "Bush");

    // With no templates a point still yields an object, named "Object".
    rows.m_Prefabs.clear();
    EXPECT_EQ(rows.GeneratePoint(Vector3::zero())->name(), "Object");

    // No driver step follows, so the children must be gone from both the transform and the lookup
    // by name as soon as Clear() returns.
    rows.Clear();
    EXPECT_EQ(rows.transform().childCount(), 0);
    EXPECT_EQ(driver.world().Find("Rock"), nullptr);
}

TEST(PointGenerator, LayoutsThatCannotBeMadeAreLoggedAndPlaceNothing)
{
    // NaN makes every ordered comparison false, so a check written as x <= 0 would let it through.
    // It is refused only by asking whether the value is not above 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        std::function<PointGenerator&(GameObject&)> make;
        std::string message;
    };
    // These helpers return a lambda that copies its arguments, because the parameters no longer
    // exist when the case is finally run.
    const auto rectangle = [](Vector2 _Size, float _Offset) {
        return [=](GameObject& _Go) -> PointGenerator& {
            auto& g = _Go.AddComponent<PointGeneratorRectangle>();
            g.m_Size = _Size;
            g.m_PointOffset = _Offset;
            return g;
        };
    };
    const auto box = [](Vector3 _Size, float _Offset) {
        return [=](GameObject& _Go) -> PointGenerator& {
            auto& g = _Go.AddComponent<PointGeneratorParallelepiped>();
            g.m_Size = _Size;
            g.m_PointOffset = _Offset;
            return g;
        };
    };
    const auto ball = [](float _Radius, float _Offset) {
        return [=](GameObject& _Go) -> PointGenerator& {
            auto& g = _Go.AddComponent<PointGeneratorSphere>();
            g.m_Radius = _Radius;
            g.m_PointOffset = _Offset;
            return g;
        };
    };
    const auto fan = [](float _Radius, float _PointOffset, float _LineOffset, float _HalfAngle) {
        return [=](GameObject& _Go) -> PointGenerator& {
            auto& g = _Go.AddComponent<PointGeneratorCircle>();
            g.m_Radius = _Radius;
            g.m_PointOffset = _PointOffset;
            g.m_LineOffset = _LineOffset;
            g.m_HalfAngle = _HalfAngle;
            return g;
        };
    };
    // The numbers in the messages use short general formatting. In the row with the object limit,
    // 1.0002e+08 is 10001 x 10001, one more per side than 1000 / 0.1, so it is an estimate made
    // before anything is placed.
    const Case cases[] = {
        {rectangle({3, 3}, 0), "PointGeneratorRectangle 'G': m_PointOffset must be above 0, got 0"},
        {rectangle({3, 3}, -0.5f), "PointGeneratorRectangle 'G': m_PointOffset must be above 0, got -0.5"},
        {rectangle({0, 3}, 0.5f), "PointGeneratorRectangle 'G': m_Size must be above 0 on both axes, got (0, 3)"},
        {rectangle({3, -1}, 0.5f), "PointGeneratorRectangle 'G': m_Size must be above 0 on both axes, got (3, -1)"},
        {rectangle({1000, 1000}, 0.1f),
         "PointGeneratorRectangle 'G': the layout would place about 1.0002e+08 objects, more than 100000"},
        {box({3, 0, 3}, 0.5f),
         "PointGeneratorParallelepiped 'G': m_Size must be above 0 on every axis, got (3, 0, 3)"},
        {box({3, 3, 3}, 0), "PointGeneratorParallelepiped 'G': m_PointOffset must be above 0, got 0"},
        {ball(0, 1), "PointGeneratorSphere 'G': m_Radius must be above 0, got 0"},
        {ball(-4, 1), "PointGeneratorSphere 'G': m_Radius must be above 0, got -4"},
        {ball(4, nan), "PointGeneratorSphere 'G': m_PointOffset must be above 0, got nan"},
        {fan(0, 1, 1, 45), "PointGeneratorCircle 'G': m_Radius must be above 0, got 0"},
        {fan(4, 0, 1, 45), "PointGeneratorCircle 'G': m_PointOffset must be above 0, got 0"},
        {fan(4, 1, 0, 45), "PointGeneratorCircle 'G': m_LineOffset must be above 0, got 0"},
        {fan(4, 1, -1, 45), "PointGeneratorCircle 'G': m_LineOffset must be above 0, got -1"},
        {fan(4, 1, 1, -10), "PointGeneratorCircle 'G': m_HalfAngle must be 0 or more, got -10"},
        {[&](GameObject& _Go) -> PointGenerator& {
             // Starting from a layout that is otherwise valid leaves the negative noise as the
             // only reason to refuse.
             auto& g = rectangle({3, 3}, 0.5f)(_Go);
             g.m_Noise = -0.3f;
             return g;
         },
         "PointGeneratorRectangle 'G': m_Noise must be 0 or more, got -0.3"},
        {[&](GameObject& _Go) -> PointGenerator& {
             auto& g = rectangle({3, 3}, 0.5f)(_Go);
             // The first template is usable, so the message has to point at index 1.
             g.m_Prefabs = {Marker("Rock"), Template()};
             return g;
         },
         "PointGeneratorRectangle 'G': m_Prefabs[1] is an empty template"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        HeadlessDriver driver;
        PointGenerator& generator = c.make(driver.world().CreateGameObject("G"));
        // Opened after the component has been added, so only what Generate() logs is counted.
        LogCapture log;
        generator.Generate();
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.message + "; nothing is generated"));
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
        EXPECT_EQ(generator.transform().childCount(), 0);
    }
}
