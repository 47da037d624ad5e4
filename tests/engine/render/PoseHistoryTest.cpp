#include "engine/render/PoseHistory.h"

#include <gtest/gtest.h>

namespace
{
Matrix4x4 At(float _X) { return Matrix4x4::Translate({_X, 0.0f, 0.0f}); }
float X(const Matrix4x4& _M) { return _M.MultiplyPoint3x4(Vector3::zero()).x; }
} // namespace

TEST(PoseHistory, DrawsBetweenTheLastTwoSimulatedPosesAtTheDisplaysShare)
{
    // An object moving 1 a simulated frame, drawn at different display rates: the drawn position is the
    // one of the moment shown (a frame behind plus the share elapsed), never ahead of the simulation.
    struct Case
    {
        const char* name;
        int64_t frames[3];  // simulated frame count at three drawn frames
        float shares[3];    // interpolation at each
        float expected[3];  // position drawn
    };
    const Case cases[] = {
        {"one frame a draw", {1, 2, 3}, {0.5f, 0.5f, 0.25f}, {1.0f, 1.5f, 2.25f}},
        {"two frames a draw", {2, 4, 6}, {0.0f, 0.5f, 0.0f}, {2.0f, 3.5f, 5.0f}},
        {"draws between frames", {1, 1, 2}, {0.25f, 0.75f, 0.5f}, {1.0f, 1.0f, 1.5f}},
        {"latest poses asked", {1, 2, 3}, {1.0f, 1.0f, 1.0f}, {1.0f, 2.0f, 3.0f}},
    };
    for (const Case& c : cases)
    {
        PoseHistory history;
        for (int i = 0; i < 3; ++i)
        {
            history.BeginFrame(c.frames[i], c.shares[i]);
            EXPECT_FLOAT_EQ(X(history.Pose(7, At(static_cast<float>(c.frames[i])))), c.expected[i]) << c.name << " " << i;
        }
    }
}

TEST(PoseHistory, AnObjectNotDrawnForAWhileStartsAfreshInsteadOfSlidingFromWhereItWas)
{
    PoseHistory history;
    history.BeginFrame(1, 0.5f);
    history.Pose(7, At(0.0f));
    history.BeginFrame(2, 0.5f);
    history.Pose(7, At(0.0f));
    history.BeginFrame(3, 0.5f); // hidden this frame
    history.BeginFrame(4, 0.5f);
    EXPECT_FLOAT_EQ(X(history.Pose(7, At(40.0f))), 40.0f);
}
