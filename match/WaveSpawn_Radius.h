#pragma once
#include "match/WaveSpawn.h"

// A ring around the spawner: a point at a random heading, at a distance drawn uniformly between the
// inner and the outer radius, at the spawner's height.
class WaveSpawn_Radius : public WaveSpawn
{
public:
    // Editor value: inner (x) and outer (y) radius.
    Vector2 m_RadiusRange;

    Vector3 GetPosition() const override;

protected:
    // Checks the editor values once they are all set.
    void Start() override;
    void OnDrawGizmos() override;
};
