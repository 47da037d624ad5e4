#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector.h"

class IGameManager;
class NavMeshObstacle;
namespace CustomPackages
{
class ScreenMarkersManager;
}

// Base of everything that comes down on a point of the arena (smash, rock, meteor): it remembers the
// point, keeps a navigation obstacle on it, has an off-screen marker follow it and is filed with the
// match manager until it lands. Derived classes call the base's Awake and Update first.
class CrashObject : public Behaviour
{
public:
    // Editor: the obstacle that marks the crash point for path finding (may sit on another object).
    Ref<NavMeshObstacle> m_Obstacle;

    // Where the object comes down: its position when it was created.
    Vector3 m_CrashPoint;
    // Height at which the object starts; each derived class sets it on creation.
    float m_VerticalOffset = 0.0f;

    Vector3 crashPoint() const { return m_CrashPoint; }
    bool isRegistered() const { return m_Registered; }
    bool hasScreenMarker() const { return m_HasScreenMarker; }

protected:
    // Creation step: looks up the managers, then begins the object's life.
    void Awake() override;
    // Off-screen marker, crash point (the object's position now), registration: again for a copy
    // taken from its pool after it landed.
    void BeginLife();
    // Frame step: keeps the obstacle on the crash point while the object moves.
    void Update() override;
    // Pins the obstacle again after the frame's moves (sequences run after Update), so the navigation
    // mesh, refreshed after LateUpdate, sees it on the crash point.
    void LateUpdate() override;
    // Unfiles the object if it is destroyed before it landed, so no registry keeps a dead pointer.
    void OnDestroy() override;

    void RemoveCrashObject();
    void RemoveScreenMarker();

    Ref<CustomPackages::ScreenMarkersManager> m_ScreenMarkersManager;
    Ref<IGameManager> m_GameManager;

private:
    void PinObstacle();

    bool m_Registered = false;
    bool m_HasScreenMarker = false;
};
