#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/Vector.h"
#include "map/Service.h"

#include <vector>

// Spins a ring of satellites around its owner while a match plays, each facing away from the owner.
class Orbitals : public Service
{
public:
    // Editor values.
    Template m_OrbitalPrefab;
    Vector3 m_OrbitalOffset; // a satellite's offset from the owner before the ring turns
    float m_OrbitalSpeed = 0.0f; // degrees per second

    // Replaces every satellite by _Count new ones, evenly spread around the ring. The old ones go at
    // once, not at the end of the frame.
    void SetOrbitalCount(int _Count);

    const std::vector<Ref<Transform>>& orbitals() const { return m_Orbitals; }
    // The ring's turn in degrees, within (-360, 360).
    float angle() const { return m_Angle; }

protected:
    void PlayLoop() override;
    // The satellites stand on their own in the scene: they go with their owner.
    void OnDestroy() override;

private:
    Vector3 OrbitPosition(int _Index, int _Count) const;

    std::vector<Ref<Transform>> m_Orbitals;
    float m_Angle = 0.0f;
};
