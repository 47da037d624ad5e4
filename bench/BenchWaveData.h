#pragma once
#include "engine/core/AnimationCurve.h"
#include "titan/ShockwaveData.h"

#include <memory>

// The normal wave kind of the benchmarks, fixed in code so the figures do not move with the tuning files.
inline ShockwaveDataPtr BenchWaveData()
{
    auto data = std::make_shared<ShockwaveData>();
    data->m_Speed = 7.0f;
    data->m_HeightRange = {0.35f, 0.8f};
    data->m_EndRange = {11.0f, 18.0f};
    data->m_MaxHeightDuration = 0.6f;
    data->m_Radius = 2.0f;
    data->m_AOERadius = 2.5f;
    data->m_StartCurve = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    data->m_EndCurve = AnimationCurve({{0.0f, 0.0f, 2.0f, 2.0f}, {0.6f, 0.85f, 1.0f, 1.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
    return data;
}
