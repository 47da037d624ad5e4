#pragma once

// Turns the display's frames into whole simulated frames of one fixed length. The window's loop asks,
// before each drawn frame, how many frames to simulate, so what happens in a match depends on the
// number of simulated frames and never on how fast the display runs; the picture is drawn between the
// last two of them (Time::interpolation).
class FixedStepClock
{
public:
    explicit FixedStepClock(double _Step = 1.0 / 60.0, int _MaxStepsPerFrame = 8);

    // A displayed frame took _WallSeconds: the number of frames to simulate now. A stall longer than
    // the maximum number of frames drops the rest: the game slows down rather than racing to catch up.
    // A hold asked through Time::HoldSimulation answers 0 for its frames and drops their time.
    int Advance(double _WallSeconds);
    // Share of the next simulated frame already elapsed, in [0, 1).
    float interpolation() const { return static_cast<float>(m_Accumulated / m_Step); }
    float step() const { return static_cast<float>(m_Step); }

private:
    double m_Step;
    int m_MaxSteps;
    double m_Accumulated = 0.0;
    int m_Held = 0;
};
