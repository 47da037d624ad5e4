#pragma once
#include "engine/core/Vector.h"

#include <vector>

class Collider;
class HeadlessDriver;

// Plays the user's character in a headless match through the joystick, as a thumb would: it keeps
// away from the floor's edge and from the other characters, wanders between random places of the
// level, and releases the stick (a jump) when a ring or a sweeping arm is about to reach it. It asks
// the same things the bots ask: the navigation mesh, the wave manager, the arms' colliders.
class SimAutopilot
{
public:
    // Call once a frame, before the frame is stepped.
    void Update(HeadlessDriver& _Driver);
    // Lets go of the stick (between matches).
    void Release(HeadlessDriver& _Driver);

private:
    Vector3 ChooseDirection(Vector3 _Position);
    bool ShouldJump(Vector3 _Position);

    bool m_Holding = false;
    bool m_HasDestination = false;
    Vector3 m_Destination;
    float m_DestinationTime = 0.0f;
    std::vector<Collider*> m_Nearby; // reused by every arm search
};
