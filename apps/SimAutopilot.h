#pragma once
#include "engine/core/Random.h"
#include "engine/core/Vector.h"

#include <cstdint>

#include <vector>

class Collider;

// Plays the user's character through the joystick, as a thumb would (in arena-sim's headless matches
// and behind the game's --autopilot switch): it keeps away from the floor's edge, from the other
// characters and from where a fist or a rock is coming down, wanders between random places of the
// level, and releases the stick (a jump) when a ring or a sweeping arm is about to reach it. It asks
// the same things the bots ask: the navigation mesh, the wave manager, the arms' colliders, and the
// match manager's list of falling objects.
class SimAutopilot
{
public:
    // Call once a frame, before the frame is stepped: queues the frame's pointer input.
    void Update();
    // Lets go of the stick (between matches).
    void Release();
    // Its random places from a stream of its own, seeded here, and not from the game's: the game's draws
    // then depend on the input alone, and a replay of that input without the autopilot plays the same.
    // Without it the autopilot draws from the game's stream (the simulator's matches, as they always were).
    void UseOwnRandom(uint32_t _Seed)
    {
        m_Random = Random::Seeded(_Seed);
        m_OwnRandom = true;
    }
    // The way the thumb pushed the stick in the latest frame, on the floor (x, z), unit length.
    Vector3 lastDirection() const { return m_LastDirection; }

private:
    void PressStick();
    Vector3 ChooseDirection(Vector3 _Position);
    bool ShouldJump(Vector3 _Position);

    bool m_Holding = false;
    Vector2 m_StickCentre; // where the thumb came down: the base's middle, in screen pixels
    Vector2 m_Thumb;       // where it is now
    float m_StickReach = 0.0f; // pixels from the middle for a full push within the base
    bool m_HasDestination = false;
    Vector3 m_Destination;
    Vector3 m_LastDirection;
    float m_DestinationTime = 0.0f;
    std::vector<Collider*> m_Nearby; // reused by every arm search
    bool m_HadWave = false;          // the last frame saw a wave, m_WaveDistance away
    float m_WaveDistance = 0.0f;
    bool m_OwnRandom = false;
    Random::State m_Random{};
};
