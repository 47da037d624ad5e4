/*
 * Keeps a ring of satellites around the owner, all placed by one shared angle. SetOrbitalCount
 * builds the ring and PlayLoop advances m_Angle and moves it; both take positions from
 * OrbitPosition, so new satellites appear where the ring has already turned to.
 */
#include "map/Orbitals.h"

#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <cmath>

void Orbitals::SetOrbitalCount(int _Count)
{
    for (const Ref<Transform>& orbital : m_Orbitals)
        if (orbital)
            DestroyImmediate(&orbital->gameObject());
    m_Orbitals.clear();
    // A count of zero or less leaves the ring empty, and OrbitPosition never divides by zero.
    for (int i = 0; i < _Count; ++i)
    {
        // Instantiate logs an empty template; there is then nothing to place.
        GameObject* copy = Instantiate(m_OrbitalPrefab, OrbitPosition(i, _Count), Quaternion::identity());
        if (copy)
            m_Orbitals.emplace_back(&copy->transform());
    }
}

void Orbitals::PlayLoop()
{
    if (m_Orbitals.empty())
        return;
    m_Angle = std::fmod(m_Angle + Time::deltaTime() * m_OrbitalSpeed, 360.0f);
    const Vector3 center = transform().position();
    const int count = static_cast<int>(m_Orbitals.size());
    for (int i = 0; i < count; ++i)
    {
        // A satellite destroyed elsewhere keeps its entry, so its place in the ring stays open.
        Transform* orbital = m_Orbitals[static_cast<size_t>(i)].get();
        if (!orbital)
            continue;
        orbital->SetPosition(OrbitPosition(i, count));
        Vector3 away = orbital->position() - center;
        away.y = 0.0f;
        // A satellite straight above or below the owner has no outward heading to face.
        if (away.sqrMagnitude() > 1e-10f)
            orbital->SetRotation(Quaternion::LookRotation(away, Vector3::up()));
    }
}

void Orbitals::OnDestroy()
{
    Service::OnDestroy();
    for (const Ref<Transform>& orbital : m_Orbitals)
        if (orbital)
            DestroyImmediate(&orbital->gameObject());
    m_Orbitals.clear();
}

Vector3 Orbitals::OrbitPosition(int _Index, int _Count) const
{
    // With four satellites and m_Angle at 30, index 1 stands at 30 + 360 / 4 * 1 = 120 degrees.
    const float turn = m_Angle + 360.0f / static_cast<float>(_Count) * static_cast<float>(_Index);
    return transform().position() + Quaternion::AngleAxis(turn, Vector3::up()) * m_OrbitalOffset;
}
