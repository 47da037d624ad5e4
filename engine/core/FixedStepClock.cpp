#include "engine/core/FixedStepClock.h"

#include "engine/core/Time.h"

#include <algorithm>

FixedStepClock::FixedStepClock(double _Step, int _MaxStepsPerFrame)
    : m_Step(_Step > 0.0 ? _Step : 1.0 / 60.0), m_MaxSteps(std::max(_MaxStepsPerFrame, 1))
{
}

int FixedStepClock::Advance(double _WallSeconds)
{
    m_Held = std::max(m_Held, Time::TakeHeldFrames());
    if (m_Held > 0)
    {
        --m_Held;
        return 0;
    }
    m_Accumulated += std::max(_WallSeconds, 0.0);
    int steps = 0;
    // The small margin keeps a display at exactly the simulated rate from skipping a frame to rounding.
    while (m_Accumulated + 1e-9 >= m_Step && steps < m_MaxSteps)
    {
        m_Accumulated -= m_Step;
        ++steps;
    }
    // Past the cap the time owed is dropped: the next frame starts afresh.
    if (m_Accumulated >= m_Step)
        m_Accumulated = 0.0;
    m_Accumulated = std::max(m_Accumulated, 0.0);
    return steps;
}
