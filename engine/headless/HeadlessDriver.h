#pragma once
#include "engine/core/World.h"
#include "engine/input/Input.h"

#include <cstdint>
#include <functional>
#include <string>

// Runs a world without a window: fixed frame duration, a seed, scripted pointer and keys.
// Tests build a small scene on it and step frames; the simulator runs whole matches.
class HeadlessDriver
{
public:
    explicit HeadlessDriver(uint32_t _Seed = 1, float _FrameTime = 1.0f / 60.0f, int _Width = 540, int _Height = 960);
    ~HeadlessDriver();
    HeadlessDriver(const HeadlessDriver&) = delete;
    HeadlessDriver& operator=(const HeadlessDriver&) = delete;

    World& world() { return *m_World; }
    float frameTime() const { return m_FrameTime; }

    // Builds the named scene now; false (and a logged error) when it is unknown.
    bool LoadScene(const std::string& _Name);
    void Step(int _Frames = 1);
    void StepWithDuration(int _Frames, float _FrameTime);
    void StepSeconds(float _Seconds);
    // Steps until the condition holds or the game time runs out; true when it held.
    bool RunUntil(const std::function<bool()>& _Condition, float _MaxSeconds);

    void PointerDown(Vector2 _Position) { Input::QueuePointerDown(_Position); }
    void PointerMove(Vector2 _Position) { Input::QueuePointerMove(_Position); }
    void PointerUp(Vector2 _Position) { Input::QueuePointerUp(_Position); }
    // Down, one frame, up, one frame.
    void Tap(Vector2 _Position);
    void Key(KeyCode _Key, bool _Down) { Input::QueueKey(_Key, _Down); }

private:
    std::unique_ptr<World> m_World;
    float m_FrameTime;
};
