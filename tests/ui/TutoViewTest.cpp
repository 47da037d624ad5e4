/*
 * Checks the path of the hint's hand: from point to point along an arc, back to the first after
 * the last, and standing still once the view is hidden. Build makes a small scene with the view,
 * its group, the hand and the points, and the tests then count frames after Show. The frame length
 * divides the leg exactly, so positions can be checked on a known frame.
 */
#include "engine/core/World.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "ui/TutoView.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Legs of 0.25 s on frames of 1/64 s: Show places the hand for the first step of a leg, the 15th
// frame after puts it on the point, and the 16th starts the next leg.
constexpr float c_Frame = 1.0f / 64.0f;
constexpr float c_Leg = 0.25f;
// 0.25 s divided by 1/64 s; change it together with the two lengths above.
constexpr int c_StepsPerLeg = 16;

// Allows a small difference, as the positions come from floating-point turns.
void ExpectNear(Vector3 _Actual, Vector3 _Expected, const char* _What)
{
    EXPECT_NEAR(_Actual.x, _Expected.x, 1e-3f) << _What;
    EXPECT_NEAR(_Actual.y, _Expected.y, 1e-3f) << _What;
    EXPECT_NEAR(_Actual.z, _Expected.z, 1e-3f) << _What;
}

class TutoViewTest : public ::testing::Test
{
protected:
    HeadlessDriver driver{1, c_Frame};
    TutoView* view = nullptr;
    Transform* hand = nullptr;
    std::vector<Vector3> points;

    void Build(std::vector<Vector3> _Points)
    {
        points = std::move(_Points);
        World& w = driver.world();
        // The view gets its group, hand, duration and points before EndBuild, so it is complete
        // when the first Step runs.
        w.BeginBuild();
        GameObject& object = CreateUIObject(w, "Tuto");
        CanvasGroup& group = object.AddComponent<CanvasGroup>();
        hand = &w.CreateGameObject("Hand").transform();
        view = &object.AddComponent<TutoView>();
        view->m_Group = &group;
        view->m_Hand = hand;
        view->m_PointDuration = c_Leg;
        for (const Vector3& p : points)
        {
            GameObject& point = w.CreateGameObject("Point");
            point.transform().SetPosition(p);
            view->m_Points.push_back(&point.transform());
        }
        w.EndBuild();
        driver.Step();
    }
};
} // namespace

TEST_F(TutoViewTest, HandVisitsThePointsInOrderAndWraps)
{
    // Points at different distances from the origin: the hand turns about it and scales its distance.
    Build({{100.0f, 0.0f, 0.0f}, {0.0f, 300.0f, 0.0f}, {-200.0f, 0.0f, 0.0f}});
    view->Show();
    // The targets in turn. From point 0 the hand goes to 1 and 2, then wraps to 0 and starts over.
    const int order[] = {1, 2, 0, 1};
    for (int to : order)
    {
        const int from = view->m_PointIndex;
        // 7 steps and the one Show or the leg's start has already made are 8 of 16, so half the
        // way. The 9 steps below complete the 16 that start the next leg.
        driver.Step(c_StepsPerLeg / 2 - 1);
        ExpectNear(hand->position(), Vector3::Slerp(points[static_cast<size_t>(from)], points[static_cast<size_t>(to)], 0.5f),
                   "half way");
        driver.Step(c_StepsPerLeg / 2 + 1);
        EXPECT_EQ(view->m_PointIndex, to);
    }
}

TEST_F(TutoViewTest, ShowRestartsFromTheFirstPointAndHideStopsTheHand)
{
    Build({{100.0f, 0.0f, 0.0f}, {0.0f, 100.0f, 0.0f}});
    view->Show();
    // 16 frames end the first leg and 4 more move the hand off its point, so Hide catches it on
    // the way.
    driver.Step(c_StepsPerLeg + 4);
    ASSERT_EQ(view->m_PointIndex, 1);
    view->Hide();
    const Vector3 stopped = hand->position();
    driver.Step(c_StepsPerLeg);
    ExpectNear(hand->position(), stopped, "after Hide");

    view->Show();
    EXPECT_EQ(view->m_PointIndex, 0);
    // One frame less than a leg: the hand is on the point and the next leg has not begun.
    driver.Step(c_StepsPerLeg - 1);
    ExpectNear(hand->position(), points[1], "first leg after the second Show");
}

TEST_F(TutoViewTest, SinglePointKeepsTheHandOnIt)
{
    Build({{50.0f, 60.0f, 0.0f}});
    view->Show();
    // Three legs in which the next point after 0 is 0 again, so both ends of each leg are the
    // same.
    driver.Step(3 * c_StepsPerLeg);
    ExpectNear(hand->position(), points[0], "one point");
    EXPECT_EQ(view->m_PointIndex, 0);
}
