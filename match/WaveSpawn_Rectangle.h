#pragma once
#include "match/WaveSpawn.h"

// A rectangular frame around the spawner: a point drawn uniformly over the area that lies inside the
// outer rectangle and outside the inner one, at the spawner's height. Both rectangles are centred on
// the spawner and turn with it.
class WaveSpawn_Rectangle : public WaveSpawn
{
public:
    // Editor values: half extents along the spawner's x (x) and z (y) axes.
    Vector2 m_MinRect; // inner rectangle, left empty
    Vector2 m_MaxRect; // outer rectangle

    Vector3 GetPosition() const override;
    // A point of the frame in the spawner's local ground plane (x, z), before turning and placing it.
    Vector2 SampleLocal() const;

protected:
    void Start() override;
    void OnDrawGizmos() override;
};
