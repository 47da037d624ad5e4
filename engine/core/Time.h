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

    // How far the display is between the last simulated frame and the next one, in [0, 1]: a drawn
    // frame shows moving things that share of the way from their pose one frame back to their latest
    // pose. 1 (the latest poses) unless a frame loop that draws between frames says otherwise.
    static float interpolation() { return s_Interpolation; }
    static void SetInterpolation(float _Share) { s_Interpolation = _Share < 0.0f ? 0.0f : _Share > 1.0f ? 1.0f : _Share; }
    // Presentation may freeze the picture for a few displayed frames (a hit-stop): the window's frame
    // loop then draws without simulating, and the held time is dropped rather than caught up, so the
    // simulated frames, and the match, are exactly those of a run without the hold. Loops that draw
    // nothing (headless) ignore it. A longer hold asked meanwhile extends the one running. Unlike
    // SetHeld, whose frames still run (at a standstill, and only in the window), this one runs none.
    static void HoldSimulation(int _DisplayFrames)
    {
        if (_DisplayFrames > s_HeldFrames)
            s_HeldFrames = _DisplayFrames;
    }
    // The frame loop takes the hold asked so far (and clears it).
    static int TakeHeldFrames()
    {
        const int held = s_HeldFrames;
        s_HeldFrames = 0;
        return held;
    }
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
    static float s_Interpolation;
    static int s_HeldFrames;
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
