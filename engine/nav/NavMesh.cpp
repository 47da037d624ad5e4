/*
 * Hands each navigation query to the system of whichever world is active at the moment of the
 * call; no pointer is kept between calls, so a change of world needs no reset here. Without a
 * world or a system the query fills its output itself before it answers, so callers can read the
 * hit or path whatever the result. When a system exists but has no mesh, the answer is left to
 * that system.
 */
#include "engine/nav/NavMesh.h"

#include "engine/core/World.h"
#include "engine/nav/NavMeshSystem.h"

#include <cmath>

NavMeshSystem* NavMesh::ActiveSystem()
{
    World* world = World::Active();
    return world ? NavMeshSystem::Find(*world) : nullptr;
}

namespace
{
// Overwrites the whole hit first, so that a normal, mask or hit flag from an earlier query does
// not survive in a reused struct.
void MissHit(NavMeshHit& _Hit, Vector3 _Source)
{
    _Hit = NavMeshHit{};
    _Hit.position = _Source;
    _Hit.distance = INFINITY;
}
} // namespace

bool NavMesh::SamplePosition(Vector3 _SourcePosition, NavMeshHit& _Hit, float _MaxDistance, int _AreaMask)
{
    if (NavMeshSystem* nav = ActiveSystem())
        return nav->SamplePosition(_SourcePosition, _Hit, _MaxDistance, _AreaMask);
    MissHit(_Hit, _SourcePosition);
    return false;
}

bool NavMesh::FindClosestEdge(Vector3 _SourcePosition, NavMeshHit& _Hit, int _AreaMask)
{
    if (NavMeshSystem* nav = ActiveSystem())
        return nav->FindClosestEdge(_SourcePosition, _Hit, _AreaMask);
    MissHit(_Hit, _SourcePosition);
    return false;
}

EdgeReach NavMesh::FindEdgeWithin(Vector3 _SourcePosition, float _MaxDistance, NavMeshHit& _Hit, int _AreaMask)
{
    if (NavMeshSystem* nav = ActiveSystem())
        return nav->FindEdgeWithin(_SourcePosition, _MaxDistance, _Hit, _AreaMask);
    MissHit(_Hit, _SourcePosition);
    // Not Beyond, which would tell the caller that the source stands on a mesh.
    return EdgeReach::OffMesh;
}

uint64_t NavMesh::Generation()
{
    const NavMeshSystem* nav = ActiveSystem();
    return nav ? nav->generation() : 0;
}

bool NavMesh::CalculatePath(Vector3 _SourcePosition, Vector3 _TargetPosition, int _AreaMask, NavMeshPath& _Path)
{
    if (NavMeshSystem* nav = ActiveSystem())
        return nav->CalculatePath(_SourcePosition, _TargetPosition, _AreaMask, _Path);
    _Path.ClearCorners();
    return false;
}

bool NavMesh::Raycast(Vector3 _SourcePosition, Vector3 _TargetPosition, NavMeshHit& _Hit, int _AreaMask)
{
    if (NavMeshSystem* nav = ActiveSystem())
        return nav->Raycast(_SourcePosition, _TargetPosition, _Hit, _AreaMask);
    MissHit(_Hit, _SourcePosition);
    return false;
}

void NavMesh::GetDebugTriangles(std::vector<Vector3>& _Out)
{
    if (NavMeshSystem* nav = ActiveSystem())
        nav->GetDebugTriangles(_Out);
    else
        _Out.clear();
}
