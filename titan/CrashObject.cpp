#include "titan/CrashObject.h"

#include "core/IGameManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshObstacle.h"
#include "ui/markers/ScreenMarkersManager.h"

using CustomPackages::ScreenMarkersManager;

namespace
{
// The obstacle stands on the crash point at this height, whatever the object does.
constexpr float c_ObstacleHeight = 1.0f;
} // namespace

void CrashObject::Awake()
{
    // A scene without a marker manager (tools, tests) simply shows no off-screen marker.
    m_ScreenMarkersManager = ScreenMarkersManager::Instance();
    // The obstacle is pinned to the crash point every frame: on the falling object itself it would
    // pin the object too.
    if (m_Obstacle && &m_Obstacle->gameObject() == &gameObject())
    {
        Log::Error("CrashObject on \"" + gameObject().name() +
                   "\": m_Obstacle sits on the falling object itself; put it on a child. It is left unpinned");
        m_Obstacle.Reset();
    }
    m_GameManager = IGameManager::Instance();
    BeginLife();
}

void CrashObject::BeginLife()
{
    if (m_ScreenMarkersManager)
    {
        m_ScreenMarkersManager->AddTarget(&transform());
        m_HasScreenMarker = true;
    }
    m_CrashPoint = transform().position();
    if (m_GameManager)
    {
        m_GameManager->RegisterCrashObject(this);
        m_Registered = true;
    }
}

void CrashObject::Update() { PinObstacle(); }

void CrashObject::LateUpdate() { PinObstacle(); }

void CrashObject::PinObstacle()
{
    if (m_Obstacle)
        m_Obstacle->transform().SetPositionAndRotation({m_CrashPoint.x, c_ObstacleHeight, m_CrashPoint.z},
                                                       Quaternion::identity());
}

void CrashObject::OnDestroy()
{
    RemoveCrashObject();
    RemoveScreenMarker();
}

void CrashObject::RemoveCrashObject()
{
    if (!m_Registered)
        return;
    m_Registered = false;
    if (m_GameManager)
        m_GameManager->RemoveCrashObject(this);
}

void CrashObject::RemoveScreenMarker()
{
    if (!m_HasScreenMarker)
        return;
    m_HasScreenMarker = false;
    if (m_ScreenMarkersManager)
        m_ScreenMarkersManager->RemoveTarget(&transform());
}
