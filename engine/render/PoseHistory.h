#pragma once
#include "engine/core/Matrix4x4.h"

#include <cstdint>
#include <unordered_map>

// The poses drawn things had at the last two simulated frames the renderer saw, so that a picture
// drawn between simulated frames shows them part of the way (Time::interpolation) from the older pose
// to the newer one: motion stays smooth whatever the display's rate. With an interpolation of 1 the
// latest poses are drawn as they are.
class PoseHistory
{
public:
    // Once a drawn frame, before the poses are asked: the simulated frame count and the share of the
    // next frame already elapsed. Forgets the objects the last drawn frame did not ask for (destroyed,
    // hidden: they start afresh when seen again).
    void BeginFrame(int64_t _SimulatedFrame, float _Interpolation);
    // The pose to draw for the object _Id (an instance id) whose latest pose is _Latest.
    Matrix4x4 Pose(int _Id, const Matrix4x4& _Latest);

private:
    struct Entry
    {
        int64_t olderFrame = 0, newerFrame = 0;
        Matrix4x4 older, newer;
        uint32_t seen = 0;
    };
    std::unordered_map<int, Entry> m_Entries;
    int64_t m_Frame = 0;
    float m_Interpolation = 1.0f;
    uint32_t m_Drawn = 0;
};
