#pragma once
#include "engine/core/Component.h"
#include "engine/render/ParticleSystem.h"

#include <vector>

// Culls the particles of an effect that sink to a height or below, so that debris vanishes as it
// falls through the floor instead of showing under it.
class DepopFX : public Behaviour
{
public:
    // Editor values.
    ParticleSystem* m_System = nullptr;
    float m_YOffset = 0.0f; // the cut height, in the effect's particle coordinates

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    // Reused every frame, with room for the whole system from the start: the cull allocates nothing.
    std::vector<Particle> m_Particles;
    bool m_MissingSystemLogged = false;
};
