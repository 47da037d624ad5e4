#pragma once
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuildInput.h"

#include <cstdint>
#include <memory>
#include <vector>

class NavMeshObstacle;

// The world's navigation mesh: one tiled mesh baked from a level's walkable geometry, carved at run
// time by NavMeshObstacle boxes. Queries reuse buffers kept here and allocate nothing.
//
// Obstacle changes (enabled, disabled or destroyed, carving switched, moved, turned or resized) reach the
// mesh once a frame, in OnAfterUpdate after LateUpdate, or at UpdateObstacles: a query earlier in the
// same frame still sees the old mesh. A destroyed obstacle goes at the end of its frame, so its hole is
// lifted a frame later. A bake carves the enabled obstacles at once.
//
// What the queries share:
// - Distances in world units. An area mask holds the bit (1 << area) of each area it takes, AllAreas (-1)
//   every one; areas are 0..15 and the bake makes only WalkableArea. A mask with none of them finds nothing.
// - No mesh, a mask that finds nothing or a non-finite point: false, with _Hit set to a miss (a path to
//   PathInvalid with no corners).
// - A miss: position is the source, distance infinity, hit false, normal zero, mask 0.
// - Snapping a point (FindClosestEdge, CalculatePath, Raycast) takes the nearest mesh point in a box around
//   it, max(2 agentRadius, 2 cellSize) across either way (1 with the default settings) and agentHeight up
//   and down. A point with no polygon in that box is off the mesh.
class NavMeshSystem : public WorldSystem
{
public:
    NavMeshSystem();
    ~NavMeshSystem() override;
    NavMeshSystem(const NavMeshSystem&) = delete;
    NavMeshSystem& operator=(const NavMeshSystem&) = delete;

    // The world's navigation system, or null.
    static NavMeshSystem* Find(const World& _World);

    // Replaces any previous mesh. On failure the error names the stage, and no mesh is left.
    bool Bake(const NavMeshBuildInput& _Input);
    // Drops the mesh. Obstacles stay registered and carve the next bake.
    void Clear();
    bool hasMesh() const;
    // Renewed whenever the mesh may change (a bake, a clear, carving), and never the same in two systems:
    // while it stays, every query gives the same answer again, so a caller may keep one.
    uint64_t generation() const;
    // The settings of the current mesh (the defaults when there is none).
    const NavMeshBuildSettings& settings() const;
    // Counts of the current mesh; 0 without one.
    int tileCount() const;
    int polygonCount() const;
    // Obstacles carved into the mesh now.
    int carvingObstacleCount() const;

    // The nearest point of the mesh by 3D distance, if it lies within _MaxDistance (that distance counts;
    // infinity is allowed). A hit has the point on the surface, normal up, the distance and its polygon's
    // area bit. A miss when nothing is that close or _MaxDistance is negative.
    bool SamplePosition(Vector3 _SourcePosition, NavMeshHit& _Hit, float _MaxDistance,
                        int _AreaMask = NavMesh::AllAreas);
    // Snaps the source, then finds the nearest boundary edge around it: the mesh's rim, an obstacle's hole,
    // or the border of polygons the mask leaves out. A hit has the point on the edge, the distance to it
    // across the floor (x and z) from the snapped point, so 0 for a source off the mesh beside the edge,
    // the unit horizontal direction from the edge into the mesh (towards a source on the mesh) as the
    // normal, and the area bit of the source's polygon. A miss when the source is off the mesh.
    bool FindClosestEdge(Vector3 _SourcePosition, NavMeshHit& _Hit, int _AreaMask = NavMesh::AllAreas);
    // FindClosestEdge with a reach: Within, with FindClosestEdge's hit, when the closest edge is nearer
    // than _MaxDistance (on an exact tie between two edges either may be the one); Beyond with a miss when
    // the source is on the mesh and no edge is that near; OffMesh with a miss otherwise. The search goes
    // no farther than the reach, so its cost does not grow with the floor. A reach that is not above 0
    // finds no edge.
    EdgeReach FindEdgeWithin(Vector3 _SourcePosition, float _MaxDistance, NavMeshHit& _Hit,
                             int _AreaMask = NavMesh::AllAreas);
    // Clears _Path, then snaps both ends and searches between them. Either end off the mesh: false,
    // PathInvalid, no corners (a target beyond the mesh gives no partial path; sample it onto the mesh
    // first). Otherwise true, with the corners from the snapped start to the snapped target, straightened,
    // at most 256 (one when both ends snap to the same point), and PathComplete; or PathPartial when the
    // target's polygon cannot be reached (another island, a hole, the mask, or too far for the search:
    // 512 polygons), the path then ending at the point of its last polygon nearest the target.
    bool CalculatePath(Vector3 _SourcePosition, Vector3 _TargetPosition, int _AreaMask, NavMeshPath& _Path);
    // Snaps the source and walks a straight line across the mesh towards the target's x and z. Stopped by
    // an edge (the rim, a hole, a masked-out polygon): true and a hit, at the point where it stopped on the
    // surface, with the edge's horizontal normal (back into the mesh) and the distance walked from the
    // snapped source. Not stopped: false, hit false, position the target's x and z at the surface's
    // height, the distance to it, normal zero. A source off the mesh is stopped where it begins: true, a
    // hit at the source, distance 0, normal zero.
    bool Raycast(Vector3 _SourcePosition, Vector3 _TargetPosition, NavMeshHit& _Hit,
                 int _AreaMask = NavMesh::AllAreas);
    // Clears _Out, then three corners for each triangle of the mesh's surface, tile by tile.
    void GetDebugTriangles(std::vector<Vector3>& _Out) const;

    // Brings the mesh up to date with the obstacles now (the frame does it after LateUpdate). A batch too
    // large to carve in one go logs a warning and finishes in the next frame's update.
    void UpdateObstacles();

    void OnAfterUpdate() override;
    // Clears the mesh: the next scene bakes its own.
    void OnSceneUnloaded() override;
    // Room for the copy's obstacles, so that carving them in when it wakes allocates nothing.
    void OnDormantCopyBuilt(const GameObject& _Copy) override;
    // The mesh's triangle edges when the debug panel asks for them.
    void OnDrawGizmos() override;

private:
    friend class NavMeshObstacle;
    void AddObstacle(NavMeshObstacle& _Obstacle);
    void RemoveObstacle(NavMeshObstacle& _Obstacle);

    struct Impl;
    std::unique_ptr<Impl> m_Impl;
    std::vector<Vector3> m_GizmoTriangles; // reused by the debug drawing
};
