#pragma once
#include "engine/core/Vector.h"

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

private:
    Vector3 ChooseDirection(Vector3 _Position);
    bool ShouldJump(Vector3 _Position);

    bool m_Holding = false;
    bool m_HasDestination = false;
    Vector3 m_Destination;
    float m_DestinationTime = 0.0f;
    std::vector<Collider*> m_Nearby; // reused by every arm search
};
