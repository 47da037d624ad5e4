/*
 * Reduces the obstacle's transformed box to a centre, half extents and a yaw, and keeps it
 * registered with the world's navigation system while enabled.
 */
#include "engine/nav/NavMeshObstacle.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshSystem.h"

#include <cmath>

NavMeshObstacleBox NavMeshObstacle::GetWorldBox() const
{
    const Transform& t = transform();
    const Vector3 scale = t.lossyScale();
    NavMeshObstacleBox box;
    box.center = t.TransformPoint(m_Center);
    // A mirrored scale is negative; the absolute value keeps the extents positive.
    box.halfExtents = {std::fabs(m_Size.x * scale.x) * 0.5f, std::fabs(m_Size.y * scale.y) * 0.5f,
                       std::fabs(m_Size.z * scale.z) * 0.5f};
    // Yaw of the local +z axis; a box standing on its end falls back to the +x axis.
    const Quaternion rotation = t.rotation();
    const Vector3 forward = rotation * Vector3::forward();
    if (forward.x * forward.x + forward.z * forward.z > 1e-6f)
    {
        box.yaw = Mathf::Atan2(forward.x, forward.z) * Mathf::Rad2Deg;
    }
    else
    {
        const Vector3 right = rotation * Vector3::right();
        // A yaw turns +x to (cos, 0, -sin), hence the negated z: right at (0, 0, -1) gives 90
        // degrees.
        box.yaw = Mathf::Atan2(-right.z, right.x) * Mathf::Rad2Deg;
    }
    return box;
}

void NavMeshObstacle::OnEnable()
{
    // Without a system the obstacle stays unregistered, and nothing here tries again later.
    if (NavMeshSystem* nav = NavMeshSystem::Find(world()))
        nav->AddObstacle(*this);
}

void NavMeshObstacle::OnDisable()
{
    if (NavMeshSystem* nav = NavMeshSystem::Find(world()))
        nav->RemoveObstacle(*this);
}
