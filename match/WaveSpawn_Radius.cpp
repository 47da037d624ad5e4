/*
 * Draws wave start points in polar form around the spawner and outlines the same two radii as
 * gizmos. Start only reports a bad range; GetPosition uses the values as they stand.
 */
#include "match/WaveSpawn_Radius.h"

#include "engine/assets/JsonRecord.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/overlay/Gizmos.h"

#include <string>

Vector3 WaveSpawn_Radius::GetPosition() const
{
    // Heading 0 points along world +z and 90 along +x; the spawner's own rotation plays no part.
    const float heading = Random::Range(0.0f, 360.0f) * Mathf::Deg2Rad;
    const float distance = Random::Range(m_RadiusRange.x, m_RadiusRange.y);
    return transform().position() + Vector3(Mathf::Sin(heading), 0.0f, Mathf::Cos(heading)) * distance;
}

void WaveSpawn_Radius::Start()
{
    if (m_RadiusRange.x < 0.0f || m_RadiusRange.y < m_RadiusRange.x)
        Log::Error("WaveSpawn_Radius on \"" + gameObject().name() + "\": m_RadiusRange must hold 0 <= x <= y, got " +
                   JsonDetail::Describe(JsonDetail::WriteLeaf(m_RadiusRange)));
}

void WaveSpawn_Radius::OnDrawGizmos()
{
    Gizmos::color = Color(0.0f, 1.0f, 1.0f);
    Gizmos::DrawWireDisc(transform().position(), Vector3::up(), m_RadiusRange.x);
    Gizmos::DrawWireDisc(transform().position(), Vector3::up(), m_RadiusRange.y);
}
