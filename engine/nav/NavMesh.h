#pragma once
#include "engine/core/Vector.h"

#include <cstdint>
#include <vector>

class NavMeshSystem;

// Result of a navigation-mesh query; NavMeshSystem.h says what each query puts in it.
struct NavMeshHit
{
    Vector3 position;
    Vector3 normal;
    float distance = 0.0f;
    int mask = 0; // area bit of the polygon that was hit
    bool hit = false;
};

enum class NavMeshPathStatus
{
    PathComplete, // reaches the target
    PathPartial,  // cannot reach the target: ends at the reachable point closest to it
    PathInvalid,  // no path: the start or the target is off the mesh, or there is no mesh
};

// Where the closest edge lies from a point, as far as a bounded search tells.
enum class EdgeReach
{
    OffMesh, // the point is off the mesh
    Beyond,  // on the mesh, and no edge lies nearer than the search's reach
    Within,  // an edge lies nearer than the reach
};

// Corners of a computed path, start first. Keep one and reuse it: its storage is kept between queries.
struct NavMeshPath
{
    std::vector<Vector3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;

    void ClearCorners()
    {
        corners.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
};

// Queries on the active world's navigation mesh (its NavMeshSystem, whose header states what each
// returns). Without a world, a system or a baked mesh every query answers false with a miss: _Hit holds
// the source, distance infinity and hit false; a path is PathInvalid with no corners.
class NavMesh
{
public:
    static constexpr int AllAreas = -1;
    // The one area the bake produces: the walkable floor.
    static constexpr int WalkableArea = 0;

    // Nearest point of the mesh within _MaxDistance (3D) of the source.
    static bool SamplePosition(Vector3 _SourcePosition, NavMeshHit& _Hit, float _MaxDistance,
                               int _AreaMask = AllAreas);
    // Nearest boundary edge of the mesh around the source's polygon: distance across the floor, edge point
    // and the direction from the edge into the mesh.
    static bool FindClosestEdge(Vector3 _SourcePosition, NavMeshHit& _Hit, int _AreaMask = AllAreas);
    // The closest edge, looked for no farther than _MaxDistance, so the search stays cheap on a wide floor
    // (NavMeshSystem.h says what each answer puts in _Hit).
    static EdgeReach FindEdgeWithin(Vector3 _SourcePosition, float _MaxDistance, NavMeshHit& _Hit,
                                    int _AreaMask = AllAreas);
    // Start and end are first snapped onto the mesh; either off it makes the path invalid. True for a
    // complete or partial path.
    static bool CalculatePath(Vector3 _SourcePosition, Vector3 _TargetPosition, int _AreaMask, NavMeshPath& _Path);
    // Walks a straight line along the mesh surface; true when an edge stops it before the target, or the
    // source is off the mesh.
    static bool Raycast(Vector3 _SourcePosition, Vector3 _TargetPosition, NavMeshHit& _Hit, int _AreaMask = AllAreas);
    // The active system's mesh generation (NavMeshSystem::generation), 0 without one.
    static uint64_t Generation();
    // Clears _Out, then the mesh polygons as triangles, three corners each (debug drawing).
    static void GetDebugTriangles(std::vector<Vector3>& _Out);

private:
    static NavMeshSystem* ActiveSystem();
};
