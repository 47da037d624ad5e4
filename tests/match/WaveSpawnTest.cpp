/*
 * Checks where the wave spawners put their points: the plain base answers the zero vector, while
 * the ring and the rectangle draw points around their own transform. A test makes a fresh spawner
 * in the driver's world, writes its shape fields straight after and samples GetPosition many
 * times, so that both the bounds and the spread can be judged. Unusable shape values are judged
 * through the error log instead, and that needs a driver step. Sample counts and tolerances belong
 * together: fewer samples would need wider limits.
 */
#include "match/WaveSpawn.h"
#include "match/WaveSpawn_Radius.h"
#include "match/WaveSpawn_Rectangle.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/headless/HeadlessDriver.h"
#include "tests/support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
struct WaveSpawnFixture : ::testing::Test
{
    HeadlessDriver driver{3};
    // No coordinate is zero, so an answer that ignores the spawner's place shows up on every axis.
    const Vector3 origin{10, 2, -4};

    // Position and yaw are set before the component is added, and the world owns the object behind
    // the returned reference. The name "Waves" is quoted by an expected log line further down, so
    // the two change together.
    template <class T>
    T& Make(Vector3 _Position, float _Yaw = 0.0f)
    {
        GameObject& go = driver.world().CreateGameObject("Waves");
        go.transform().SetPosition(_Position);
        go.transform().SetEulerAngles({0, _Yaw, 0});
        return go.AddComponent<T>();
    }
};
} // namespace

TEST_F(WaveSpawnFixture, AShapelessSpawnerAnswersTheOrigin)
{
    const WaveSpawn& spawn = Make<WaveSpawn>(origin);
    EXPECT_EQ(spawn.GetPosition(), Vector3::zero());
}

TEST_F(WaveSpawnFixture, RadiusPointsLieOnTheRingAroundTheSpawner)
{
    struct Case
    {
        Vector2 range;
    };
    // {3, 3} is a ring without thickness and {0, 1} a full disc; both count as usable ranges.
    for (const Case& c : {Case{{2, 5}}, Case{{3, 3}}, Case{{0, 1}}})
    {
        SCOPED_TRACE(c.range.y);
        WaveSpawn_Radius& spawn = Make<WaveSpawn_Radius>(origin);
        spawn.m_RadiusRange = c.range;
        int quadrants[4] = {0, 0, 0, 0};
        float nearest = 1e9f, farthest = 0.0f;
        for (int i = 0; i < 800; ++i)
        {
            const Vector3 p = spawn.GetPosition();
            EXPECT_FLOAT_EQ(p.y, origin.y);
            const Vector3 d = p - origin;
            const float distance = d.magnitude();
            EXPECT_GE(distance, c.range.x - 1e-4f);
            EXPECT_LE(distance, c.range.y + 1e-4f);
            nearest = std::min(nearest, distance);
            farthest = std::max(farthest, distance);
            // The index takes 1 for x >= 0 and 2 for z >= 0, so a heading with x < 0 and z >= 0
            // lands in slot 2.
            ++quadrants[(d.x >= 0 ? 1 : 0) + (d.z >= 0 ? 2 : 0)];
        }
        // Even headings give about 200 of the 800 points to a quadrant; 120 lies more than six
        // standard deviations below that.
        for (int q : quadrants)
            EXPECT_GT(q, 120) << "headings do not go all round";
        // The length is drawn over the whole range.
        EXPECT_LT(nearest, c.range.x + 0.05f * (c.range.y - c.range.x) + 1e-4f);
        // For {2, 5} the nearest point must come below 2.15 and the farthest above 4.85. For {3,
        // 3} the 5 % share is zero, and the 1e-4 alone lets the strict comparisons pass.
        EXPECT_GT(farthest, c.range.y - 0.05f * (c.range.y - c.range.x) - 1e-4f);
    }
}

TEST_F(WaveSpawnFixture, RectanglePointsFillTheFrameEvenly)
{
    struct Case
    {
        const char* what;
        Vector2 inner;
        Vector2 outer;
        float yaw;
    };
    const std::vector<Case> cases = {
        {"no hole", {0, 0}, {4, 2}, 0},
        {"a frame", {2, 1}, {4, 2}, 0},
        {"a hole as wide as the frame: only the far and near bands", {4, 1}, {4, 3}, 0},
        {"a hole as deep as the frame: only the sides", {1, 3}, {4, 3}, 0},
        {"turned a quarter", {2, 1}, {4, 2}, 90},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WaveSpawn_Rectangle& spawn = Make<WaveSpawn_Rectangle>(origin, c.yaw);
        spawn.m_MinRect = c.inner;
        spawn.m_MaxRect = c.outer;
        const Transform& t = spawn.transform();
        // The rectangles hold half sizes, hence the factor 4, and their y runs along the spawner's
        // z. For {2, 1} inside {4, 2} the total is 32 - 8 = 24 and the far band 8 * 1 = 8, so a
        // third of the points belong there.
        const float total = 4 * c.outer.x * c.outer.y - 4 * c.inner.x * c.inner.y;
        const float farBand = 2 * c.outer.x * (c.outer.y - c.inner.y);
        int inFarBand = 0;
        const int samples = 4000;
        for (int i = 0; i < samples; ++i)
        {
            const Vector3 p = spawn.GetPosition();
            EXPECT_NEAR(p.y, origin.y, 1e-4f);
            // Back in the spawner's own space the same limits hold for the turned case as for the
            // straight ones.
            const Vector3 local = t.InverseTransformPoint(p);
            const float x = std::fabs(local.x), z = std::fabs(local.z);
            EXPECT_LE(x, c.outer.x + 1e-4f);
            EXPECT_LE(z, c.outer.y + 1e-4f);
            EXPECT_TRUE(x >= c.inner.x - 1e-4f || z >= c.inner.y - 1e-4f) << "inside the hole: " << x << ", " << z;
            // The sign of z is kept here, so the near band is not counted. Without a hole the
            // limit is about zero and half of the points count.
            if (local.z >= c.inner.y - 1e-4f)
                ++inFarBand;
        }
        // At 4000 samples the standard deviation of a share is at most about 0.008, so 0.03 leaves
        // well over three of them.
        EXPECT_NEAR(static_cast<float>(inFarBand) / samples, farBand / total, 0.03f);
    }
}

TEST_F(WaveSpawnFixture, ShapesWithUnusableValuesSayWhy)
{
    struct Case
    {
        const char* what;
        Vector2 a; // radius range, or inner rectangle
        Vector2 b; // outer rectangle
        bool radius;
        std::string logged; // empty: nothing
    };
    const std::vector<Case> cases = {
        {"good ring", {1, 4}, {}, true, ""},
        {"ring inside out", {5, 2}, {}, true, "WaveSpawn_Radius on \"Waves\": m_RadiusRange must hold 0 <= x <= y"},
        {"negative ring", {-1, 2}, {}, true, "m_RadiusRange must hold 0 <= x <= y"},
        {"good frame", {1, 1}, {3, 2}, false, ""},
        {"negative frame", {-1, 1}, {3, 2}, false, "must not be negative"},
        {"hole larger than the frame", {4, 1}, {3, 2}, false, "must fit inside m_MaxRect"},
        {"frame without area", {3, 2}, {3, 2}, false, "has no area"},
        {"flat frame", {0, 0}, {3, 0}, false, "has no area"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Made anew in every round, so an error from one case cannot satisfy or spoil the next.
        LogCapture log;
        WaveSpawn* spawn = nullptr;
        if (c.radius)
        {
            auto& ring = Make<WaveSpawn_Radius>(origin);
            ring.m_RadiusRange = c.a;
            spawn = &ring;
        }
        else
        {
            auto& frame = Make<WaveSpawn_Rectangle>(origin);
            frame.m_MinRect = c.a;
            frame.m_MaxRect = c.b;
            spawn = &frame;
        }
        driver.Step(); // values are checked once the builder has set them
        if (c.logged.empty())
            EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
        else
            EXPECT_TRUE(Logged(log, LogLevel::Error, c.logged));
        // Removed at once, so the next round's step runs without this spawner and its bad values.
        DestroyImmediate(&spawn->gameObject());
    }
}

// With the inner rectangle equal to the outer there is no area to draw from, and the answer falls
// back to the spawner's own position, unlike the base class with its zero vector.
TEST_F(WaveSpawnFixture, AFrameWithoutAreaAnswersTheSpawner)
{
    WaveSpawn_Rectangle& spawn = Make<WaveSpawn_Rectangle>(origin);
    spawn.m_MinRect = {3, 2};
    spawn.m_MaxRect = {3, 2};
    EXPECT_TRUE((spawn.GetPosition() - origin).sqrMagnitude() < 1e-8f);
}
