#pragma once
#include "titan/FallingObject.h"

#include <vector>

class Collider;

// A meteor falls through the floor and explodes below it, breaking the floor tiles in its radius; it
// starts no wave. It is twice the size of its template.
class Meteor : public FallingObject
{
public:
    // Editor: radius of the sphere in which the explosion breaks tiles.
    float m_ExplosionRadius = 5.0f;

    // Breaks every tile whose collider overlaps the explosion sphere around the meteor.
    void Explode();

protected:
    void Awake() override;
    void OnDrawGizmos() override;
    float LandingHeight() const override;
    void OnLanded(Vector3 _Ground) override;

private:
    float m_ScaleFactor = 2.0f;
    std::vector<Collider*> m_Overlaps; // reused by Explode
};
