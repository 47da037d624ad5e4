#include "engine/render/PoseHistory.h"

#include <algorithm>

void PoseHistory::BeginFrame(int64_t _SimulatedFrame, float _Interpolation)
{
    for (auto it = m_Entries.begin(); it != m_Entries.end();)
        it = it->second.seen == m_Drawn ? std::next(it) : m_Entries.erase(it);
    m_Frame = _SimulatedFrame;
    m_Interpolation = std::clamp(_Interpolation, 0.0f, 1.0f);
    ++m_Drawn;
}

Matrix4x4 PoseHistory::Pose(int _Id, const Matrix4x4& _Latest)
{
    auto [it, added] = m_Entries.try_emplace(_Id);
    Entry& e = it->second;
    e.seen = m_Drawn;
    if (added)
    {
        e.olderFrame = e.newerFrame = m_Frame;
        e.older = e.newer = _Latest;
        return _Latest;
    }
    if (e.newerFrame != m_Frame)
    {
        e.older = e.newer;
        e.olderFrame = e.newerFrame;
        e.newerFrame = m_Frame;
    }
    e.newer = _Latest;
    if (e.olderFrame == e.newerFrame || m_Interpolation >= 1.0f)
        return _Latest;
    // The picture shows the moment one simulated frame behind plus the share elapsed; the two poses
    // kept may be further apart than a frame (a slow display, an object seen again).
    const double shown = static_cast<double>(m_Frame - 1) + m_Interpolation;
    const double span = static_cast<double>(e.newerFrame - e.olderFrame);
    const float t = static_cast<float>(std::clamp((shown - static_cast<double>(e.olderFrame)) / span, 0.0, 1.0));
    Matrix4x4 out;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            out.m[c][r] = e.older.m[c][r] + (e.newer.m[c][r] - e.older.m[c][r]) * t;
    return out;
}
