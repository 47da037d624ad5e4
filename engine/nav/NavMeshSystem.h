#pragma once
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuildInput.h"

#include <memory>
#include <vector>

class NavMeshObstacle;

// The world's navigation mesh: one tiled mesh baked from a level's walkable geometry, carved at run
// time by NavMeshObstacle boxes. Obstacle changes are applied once a frame in OnAfterUpdate, so a
// query in the next frame sees them. Queries reuse buffers kept here and allocate nothing.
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
    void Clear();
    bool hasMesh() const;
    // The settings of the current mesh (the defaults when there is none).
    const NavMeshBuildSettings& settings() const;
    int tileCount() const;
    int polygonCount() const;
    int carvingObstacleCount() const;

    bool SamplePosition(Vector3 _SourcePosition, NavMeshHit& _Hit, float _MaxDistance,
                        int _AreaMask = NavMesh::AllAreas);
    bool FindClosestEdge(Vector3 _SourcePosition, NavMeshHit& _Hit, int _AreaMask = NavMesh::AllAreas);
    bool CalculatePath(Vector3 _SourcePosition, Vector3 _TargetPosition, int _AreaMask, NavMeshPath& _Path);
    bool Raycast(Vector3 _SourcePosition, Vector3 _TargetPosition, NavMeshHit& _Hit,
                 int _AreaMask = NavMesh::AllAreas);
    void GetDebugTriangles(std::vector<Vector3>& _Out) const;

    // Brings the mesh up to date with the obstacles now (the frame does it after LateUpdate).
    void UpdateObstacles();

    void OnAfterUpdate() override;
    void OnSceneUnloaded() override;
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
