#pragma once
#include "engine/core/Component.h"
#include "engine/core/Vector.h"

enum class NavMeshObstacleShape
{
    Box,
};

// An obstacle's box in world space, turned about the vertical axis only.
struct NavMeshObstacleBox
{
    Vector3 center;
    Vector3 halfExtents;
    float yaw = 0.0f; // degrees; a positive yaw turns +z towards +x
};

// A box that, while enabled and carving, cuts a hole into the navigation mesh. Changes (enable,
// carving, size, a moved or turned transform) reach the mesh once a frame, after LateUpdate, so
// queries see them from the next frame on; a move or resize under 0.02 units, or a turn under half a
// degree, from where it was carved leaves the hole as it is. The hole is the box grown by the agent
// radius, reaching down by the agent height: no agent centre may stand where its body would touch the box.
// The world's NavMeshSystem must exist when the obstacle is enabled (systems come with the world).
class NavMeshObstacle : public Behaviour
{
public:
    NavMeshObstacleShape shape() const { return NavMeshObstacleShape::Box; }
    // Centre and size in the object's local space (scaled by its transform).
    Vector3 center() const { return m_Center; }
    void SetCenter(Vector3 _Center) { m_Center = _Center; }
    Vector3 size() const { return m_Size; }
    void SetSize(Vector3 _Size) { m_Size = _Size; }
    bool carving() const { return m_Carving; }
    void SetCarving(bool _Carving) { m_Carving = _Carving; }

    NavMeshObstacleBox GetWorldBox() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Vector3 m_Center;
    Vector3 m_Size = Vector3::one();
    bool m_Carving = false;
};
