// The shake and the gentle follow are an offset over the pose the camera's rules give it: laid after the
// frame's updates, lifted back to that very pose before the next, and still while the game is paused.
#include "camera/CameraShake.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/headless/HeadlessDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Stands for the camera's own rules: puts the camera at m_Target in every LateUpdate and notes where the
// camera stood when it came to place it.
struct PoseRule : Behaviour
{
    Vector3 m_Target = Vector3::zero();
    std::vector<Vector3> m_Found;
    void LateUpdate() override
    {
        m_Found.push_back(transform().position());
        transform().SetPosition(m_Target);
    }
};

struct Rig
{
    HeadlessDriver driver{5};
    PoseRule* rule = nullptr;
    CameraShake* shake = nullptr;
    Rig()
    {
        GameObject& camera = driver.world().CreateGameObject("Camera");
        rule = &camera.AddComponent<PoseRule>();
        shake = &camera.AddComponent<CameraShake>();
        driver.Step();
    }
};
} // namespace

TEST(CameraShake, TheCamerasRulesAlwaysFindThePoseTheyGave)
{
    struct Case
    {
        const char* name;
        bool gentle;
    };
    for (const Case c : {Case{"shake", false}, Case{"gentle follow", true}})
    {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.shake->SetGentle(c.gentle);
        rig.driver.Step(3);
        rig.rule->m_Target = {2.0f, 0.0f, 0.0f}; // a step of the followed character
        rig.shake->Kick(1.0f);
        float largest = 0.0f;
        for (int frame = 0; frame < 150; ++frame)
        {
            const size_t found = rig.rule->m_Found.size();
            rig.driver.Step();
            ASSERT_EQ(rig.rule->m_Found.size(), found + 1);
            // The rule never starts from a shaken or trailing place.
            if (frame > 0)
            {
                EXPECT_EQ(rig.rule->m_Found.back().x, rig.rule->m_Target.x) << "frame " << frame;
                EXPECT_EQ(rig.rule->m_Found.back().y, rig.rule->m_Target.y) << "frame " << frame;
                EXPECT_EQ(rig.rule->m_Found.back().z, rig.rule->m_Target.z) << "frame " << frame;
            }
            largest = std::max(largest, rig.shake->offset().magnitude());
        }
        EXPECT_GT(largest, 0.05f);
        // Both die away: the camera ends on its pose.
        EXPECT_LT(rig.shake->offset().magnitude(), 1e-3f);
        EXPECT_EQ(rig.shake->strength(), 0.0f);
    }
}

TEST(CameraShake, TheGentleFollowTrailsTheCameraAndTakesAFarJumpAtOnce)
{
    Rig rig;
    rig.shake->SetGentle(true);
    rig.driver.Step(3);
    rig.rule->m_Target = {2.0f, 0.0f, 0.0f};
    rig.driver.Step();
    // Shown behind the pose, towards where it was.
    const Vector3 trail = rig.shake->offset();
    EXPECT_LT(trail.x, -1.0f);
    rig.driver.Step(6);
    EXPECT_GT(rig.shake->offset().x, trail.x);
    EXPECT_LT(rig.shake->offset().x, 0.0f);
    // A new pose far away is no glide to trail.
    rig.rule->m_Target = {50.0f, 0.0f, 0.0f};
    rig.driver.Step();
    EXPECT_EQ(rig.shake->offset(), Vector3::zero());
    // Gentle means no shake at all.
    rig.shake->Kick(1.0f);
    EXPECT_EQ(rig.shake->strength(), 0.0f);
}

TEST(CameraShake, APauseHoldsTheShakeWhereItIs)
{
    Rig rig;
    rig.shake->Kick(1.0f);
    rig.driver.Step(3);
    Time::SetPaused(true);
    rig.driver.Step();
    const Vector3 held = rig.shake->transform().position();
    const float strength = rig.shake->strength();
    for (int frame = 0; frame < 30; ++frame)
    {
        rig.driver.Step();
        EXPECT_EQ(rig.shake->transform().position(), held);
    }
    EXPECT_EQ(rig.shake->strength(), strength);
    Time::SetPaused(false);
    rig.driver.Step(5);
    EXPECT_LT(rig.shake->strength(), strength);
}
