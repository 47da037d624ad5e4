/*
 * Drives a world frame by frame with scripted input. Static time, random, input and screen state
 * is reset before the world is built, so a run does not start from an earlier one's leftovers.
 * Queued pointer and key events take effect on the next step, when the input system begins the
 * frame.
 */
#include "engine/headless/HeadlessDriver.h"

#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

HeadlessDriver::HeadlessDriver(uint32_t _Seed, float _FrameTime, int _Width, int _Height) : m_FrameTime(_FrameTime)
{
    Time::Reset();
    Random::InitState(_Seed);
    Input::Reset();
    Screen::SetSize(_Width, _Height);
    Application::ClearQuit();
    m_World = std::make_unique<World>();
    m_World->AddSystem<InputSystem>();
}

HeadlessDriver::~HeadlessDriver()
{
    m_World.reset();
    Input::Reset();
}

bool HeadlessDriver::LoadScene(const std::string& _Name)
{
    if (!SceneManager::Has(_Name))
    {
        m_World->RequestSceneLoad(_Name); // logs the unknown name
        return false;
    }
    m_World->LoadSceneNow(_Name);
    return true;
}

void HeadlessDriver::Step(int _Frames) { StepWithDuration(_Frames, m_FrameTime); }

void HeadlessDriver::StepWithDuration(int _Frames, float _FrameTime)
{
    for (int i = 0; i < _Frames; ++i)
        m_World->Step(_FrameTime);
}

void HeadlessDriver::StepSeconds(float _Seconds)
{
    // The small allowance absorbs rounding: fifty frames of 0.02f sum to about 0.99999998, which
    // would otherwise cost a 51st frame to reach one second.
    const double end = Time::timeAsDouble() + _Seconds - 1e-7;
    while (Time::timeAsDouble() < end)
        m_World->Step(m_FrameTime);
}

bool HeadlessDriver::RunUntil(const std::function<bool()>& _Condition, float _MaxSeconds)
{
    const double end = Time::timeAsDouble() + _MaxSeconds;
    while (!_Condition())
    {
        // Time is checked after the condition, so a condition met by the last step still counts.
        if (Time::timeAsDouble() >= end)
            return false;
        m_World->Step(m_FrameTime);
    }
    return true;
}

void HeadlessDriver::Tap(Vector2 _Position)
{
    // Press and release need separate frames: applied in one, the pointer would not read as held.
    PointerDown(_Position);
    Step();
    PointerUp(_Position);
    Step();
}
