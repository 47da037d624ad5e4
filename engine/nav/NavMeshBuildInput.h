#pragma once
#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"

#include <span>
#include <vector>

// Agent and voxel settings of a bake. Distances in world units, the slope in degrees.
struct NavMeshBuildSettings
{
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;
    float agentSlope = 45.0f;
    // Horizontal voxel size: the mesh's precision. Half the agent radius keeps the erosion exact.
    float cellSize = 0.25f;
    float cellHeight = 0.1f;
    // Tile edge in cells. Obstacles rebuild whole tiles, so small tiles keep carving cheap.
    int tileSize = 32;
};

// The walkable geometry of a level in world space. Triangles face up when their corners run clockwise
// seen from above (the engine's mesh convention); only faces within agentSlope of up are walkable.
class NavMeshBuildInput
{
public:
    NavMeshBuildSettings settings;

    // A triangle soup: three indices a triangle. Bad indices or non-finite vertices are logged and
    // those triangles skipped.
    void AddTriangles(std::span<const Vector3> _Vertices, std::span<const int> _Indices);
    // The same, with the vertices in a local space placed by _LocalToWorld.
    void AddTriangles(std::span<const Vector3> _Vertices, std::span<const int> _Indices,
                      const Matrix4x4& _LocalToWorld);
    // A solid box: its top face is walkable floor.
    void AddBox(Vector3 _Center, Vector3 _Size, const Quaternion& _Rotation = Quaternion::identity());
    void Clear();

    int vertexCount() const { return static_cast<int>(m_Vertices.size() / 3); }
    int triangleCount() const { return static_cast<int>(m_Indices.size() / 3); }
    // x, y, z per vertex and three indices per triangle, as the bake reads them.
    const std::vector<float>& vertexData() const { return m_Vertices; }
    const std::vector<int>& indexData() const { return m_Indices; }

private:
    int AppendVertex(Vector3 _V);

    std::vector<float> m_Vertices;
    std::vector<int> m_Indices;
};
