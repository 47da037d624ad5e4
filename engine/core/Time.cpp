/*
 * Keeps the game clock's state and the rules for standing still. Pause and hold are separate flags
 * over one scale: both setters go through Settle, which puts the running scale aside when the
 * first flag goes up and restores it when the last comes down.
 */
#include "engine/core/Time.h"

double Time::s_Time = 0.0;
double Time::s_FrameTime = 0.0;
float Time::s_DeltaTime = 0.0f;
float Time::s_FrameDeltaTime = 0.0f;
float Time::s_UnscaledDeltaTime = 0.0f;
float Time::s_FixedDeltaTime = 0.02f;
float Time::s_TimeScale = 1.0f;
float Time::s_ResumeScale = 1.0f;
bool Time::s_Paused = false;
bool Time::s_Held = false;
int64_t Time::s_FrameCount = 0;
bool Time::s_InFixedStep = false;
float Time::s_Interpolation = 1.0f;
int Time::s_HeldFrames = 0;

int Application::s_TargetFrameRate = -1;
bool Application::s_QuitRequested = false;

void Time::Reset()
{
    s_Time = 0.0;
    s_FrameTime = 0.0;
    s_DeltaTime = 0.0f;
    s_FrameDeltaTime = 0.0f;
    s_UnscaledDeltaTime = 0.0f;
    s_FixedDeltaTime = 0.02f;
    s_TimeScale = 1.0f;
    s_ResumeScale = 1.0f;
    s_Paused = false;
    s_Held = false;
    s_FrameCount = 0;
    s_InFixedStep = false;
    s_Interpolation = 1.0f;
    s_HeldFrames = 0;
}

void Time::SetTimeScale(float _Scale)
{
    const float scale = _Scale < 0.0f ? 0.0f : _Scale;
    if (s_Paused || s_Held)
        s_ResumeScale = scale;
    else
        s_TimeScale = scale;
}

// From scale 1, a pause puts 1 aside; SetTimeScale(0.5) then changes the value put aside, and the
// last flag down brings back 0.5.
void Time::Settle(bool _WasStill)
{
    const bool still = s_Paused || s_Held;
    // A second flag must not save the 0 already in force, or the resume would restore 0.
    if (still == _WasStill)
        return;
    if (still)
    {
        s_ResumeScale = s_TimeScale;
        s_TimeScale = 0.0f;
    }
    else
        s_TimeScale = s_ResumeScale;
}

void Time::SetPaused(bool _Paused)
{
    const bool wasStill = s_Paused || s_Held;
    s_Paused = _Paused;
    Settle(wasStill);
}

void Time::SetHeld(bool _Held)
{
    const bool wasStill = s_Paused || s_Held;
    s_Held = _Held;
    Settle(wasStill);
}
