#pragma once
#include <cstdint>

// Game time. The world advances it once a frame; inside FixedUpdate it reads the fixed step.
class Time
{
public:
    static float time() { return static_cast<float>(s_Time); }
    static double timeAsDouble() { return s_Time; }
    static float deltaTime() { return s_DeltaTime; }
    static float unscaledDeltaTime() { return s_UnscaledDeltaTime; }
    static float fixedDeltaTime() { return s_FixedDeltaTime; }
    static float timeScale() { return s_TimeScale; }
    static int64_t frameCount() { return s_FrameCount; }
    static bool inFixedTimeStep() { return s_InFixedStep; }

    // While paused the scale set here waits for the resume.
    static void SetTimeScale(float _Scale);
    // Pause: game time, the fixed steps and timed waits stand still (scale 0) while unscaledDeltaTime, the
    // interface's time, runs on. Resuming brings back the scale the game had, or was given meanwhile.
    static void SetPaused(bool _Paused);
    static bool paused() { return s_Paused; }
    // Hold: the same standstill as the pause for a moment of the presentation (a hit-stop), apart from
    // it: the game is not paused, input and sound go on. A hold and a pause may overlap; the scale comes
    // back when neither is left.
    static void SetHeld(bool _Held);
    static bool held() { return s_Held; }
    static void SetFixedDeltaTime(float _Step) { s_FixedDeltaTime = _Step; }
    // Back to the start of time (a new run or a new test world).
    static void Reset();

private:
    friend class World;
    // Turns the standstill on or off after the pause or the hold changed; _WasStill is the state before.
    static void Settle(bool _WasStill);
    static double s_Time;
    static double s_FrameTime;
    static float s_DeltaTime;
    static float s_FrameDeltaTime;
    static float s_UnscaledDeltaTime;
    static float s_FixedDeltaTime;
    static float s_TimeScale;
    static float s_ResumeScale;
    static bool s_Paused;
    static bool s_Held;
    static int64_t s_FrameCount;
    static bool s_InFixedStep;
};

// Application-wide settings that outlive scenes.
class Application
{
public:
    static int targetFrameRate() { return s_TargetFrameRate; }
    static void SetTargetFrameRate(int _Fps) { s_TargetFrameRate = _Fps; }
    static void Quit() { s_QuitRequested = true; }
    static bool quitRequested() { return s_QuitRequested; }
    static void ClearQuit() { s_QuitRequested = false; }

private:
    static int s_TargetFrameRate;
    static bool s_QuitRequested;
};
