/*
 * Searches the entity map at intervals and reports the nearest match. While the service plays,
 * PlayLoop waits out c_CheckRate, lets FindEntities fill m_SearchBuffer, drops the owner and
 * whatever lies outside the cone, and passes the closest remaining object to OnObjectFound.
 */
#include "map/Seek.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/overlay/Gizmos.h"

#include <limits>

using BrindlePackages::Tech::MapManager;

void Seek::Awake()
{
    // In a running match this already calls Init and Play, before m_MapManager is set, so an
    // override of either cannot count on the map.
    Service::Awake();
    m_MapManager = MapManager::Instance();
    if (!m_MapManager)
        Log::Error("Seek on \"" + gameObject().name() + "\": no MapManager in the scene; it will find nothing");
    m_SqrRadius = m_Radius * m_Radius;
}

void Seek::Play()
{
    Service::Play();
    m_SeekTime = Time::time();
}

void Seek::PlayLoop()
{
    const float now = Time::time();
    if (now - m_SeekTime <= c_CheckRate)
        return;
    m_SeekTime = now;
    if (!m_MapManager)
        return;

    const Vector3 position = transform().position();
    m_MapManager->FindEntities(position, m_SqrRadius, m_SearchBuffer, m_Layer);
    const Vector3 forward = transform().forward();
    GameObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (GameObject* found : m_SearchBuffer)
    {
        // The owner may itself be filed on the searched layer; at distance zero it would win every
        // search.
        if (found == &gameObject())
            continue;
        const Vector3 offset = found->transform().position() - position;
        if (m_HasAngle && Vector3::Angle(forward, offset) > m_Angle)
            continue;
        const float distance = offset.magnitude();
        if (distance < bestDistance)
        {
            best = found;
            bestDistance = distance;
        }
    }
    if (best)
        OnObjectFound(*best);
}

void Seek::SetLayer(const char* _LayerName)
{
    const int layer = LayerMask::NameToLayer(_LayerName);
    if (layer < 0)
    {
        Log::Error("Seek on \"" + gameObject().name() + "\": there is no physics layer named \"" + _LayerName + "\"");
        return;
    }
    m_Layer = layer;
}

void Seek::OnDrawGizmos()
{
    const Vector3 position = transform().position();
    Gizmos::color = Color(0.0f, 0.0f, 1.0f);
    Gizmos::DrawWireSphere(position, m_Radius);
    if (!m_HasAngle)
        return;
    const Vector3 forward = transform().forward() * m_Radius;
    // The two rays show the cone's edges turned about the vertical axis only, while the search
    // measures the angle in 3D.
    Gizmos::DrawRay(position, Quaternion::AngleAxis(m_Angle, Vector3::up()) * forward);
    Gizmos::DrawRay(position, Quaternion::AngleAxis(-m_Angle, Vector3::up()) * forward);
}
