#pragma once
#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/core/Vector.h"
#include "engine/render/GpuSlot.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One blend shape: offsets added to the vertices and normals at full weight (100).
struct BlendShape
{
    std::string name;
    std::vector<Vector3> deltaVertices;
    std::vector<Vector3> deltaNormals; // empty: the normals do not move
};

// A range of the index list drawn with one material (material i draws sub-mesh i).
struct SubMesh
{
    int indexStart = 0;
    int indexCount = 0;
};

class Mesh;
using MeshPtr = std::shared_ptr<Mesh>;

// Triangle mesh data. Every change bumps version() so that the drawing backend uploads it again.
// Normals, uvs or colours that are missing (or of another length than the vertices) are ignored by the
// backend, which then uses up, zero and white.
class Mesh
{
public:
    Mesh() = default;
    explicit Mesh(std::string _Name) : m_Name(std::move(_Name)) {}

    static MeshPtr Create(std::string _Name = {}) { return std::make_shared<Mesh>(std::move(_Name)); }
    // A full copy (a fresh resource for the backend).
    MeshPtr Clone() const;

    const std::string& name() const { return m_Name; }
    void SetName(std::string _Name) { m_Name = std::move(_Name); }

    // Copying into a mesh reuses its storage, so a mesh rebuilt every frame allocates nothing.
    const std::vector<Vector3>& vertices() const { return m_Vertices; }
    void SetVertices(const std::vector<Vector3>& _Vertices);
    const std::vector<Vector3>& normals() const { return m_Normals; }
    void SetNormals(const std::vector<Vector3>& _Normals);
    const std::vector<Vector2>& uv() const { return m_Uv; }
    void SetUVs(const std::vector<Vector2>& _Uv);
    const std::vector<Color>& colors() const { return m_Colors; }
    void SetColors(const std::vector<Color>& _Colors);
    int vertexCount() const { return static_cast<int>(m_Vertices.size()); }

    // All sub-meshes' indices, three a triangle, clockwise seen from the front (the world is left-handed: x right, y up, z forward).
    const std::vector<int>& triangles() const { return m_Triangles; }
    // Replaces everything with one sub-mesh, and fits the bounds to the vertices. Indices out of range
    // are logged and the call is refused.
    bool SetTriangles(const std::vector<int>& _Triangles);
    // Replaces one sub-mesh's indices (growing the sub-mesh count as needed).
    bool SetTriangles(const std::vector<int>& _Triangles, int _SubMesh);
    int subMeshCount() const { return static_cast<int>(m_SubMeshes.size()); }
    const SubMesh& GetSubMesh(int _Index) const { return m_SubMeshes.at(static_cast<size_t>(_Index)); }
    int triangleCount() const { return static_cast<int>(m_Triangles.size() / 3); }

    void Clear();

    // Smooth normals: each vertex averages the (area-weighted) faces that use it. Vertices that are
    // not shared between faces (see Flatten) get their face's normal, the faceted low-poly look.
    void RecalculateNormals();
    // Gives every triangle its own three vertices (uvs and colours follow) and its face normal.
    // Blend shapes are carried over to the split vertices.
    void Flatten();
    void RecalculateBounds();
    const Bounds& bounds() const { return m_Bounds; }
    void SetBounds(const Bounds& _Bounds) { m_Bounds = _Bounds; }

    // A hint for the backend: the mesh changes often (stream it instead of storing it once).
    void MarkDynamic() { m_Dynamic = true; }
    bool isDynamic() const { return m_Dynamic; }
    uint64_t version() const { return m_Version; }
    // For code that edits through the lists above in place is not possible; bumps the version.
    void MarkChanged() { m_Version = NextResourceVersion(); }

    // Blend shapes. A frame needs one delta for every vertex (normals: the same count or none).
    bool AddBlendShapeFrame(const std::string& _Name, const std::vector<Vector3>& _DeltaVertices,
                            const std::vector<Vector3>& _DeltaNormals = {});
    // -1 when no shape has that name.
    int GetBlendShapeIndex(const std::string& _Name) const;
    int blendShapeCount() const { return static_cast<int>(m_BlendShapes.size()); }
    const BlendShape& GetBlendShape(int _Index) const { return m_BlendShapes.at(static_cast<size_t>(_Index)); }
    const std::string& GetBlendShapeName(int _Index) const { return GetBlendShape(_Index).name; }
    void ClearBlendShapes();

    GpuSlot& gpu() const { return m_Gpu; }

private:
    bool CheckIndices(const std::vector<int>& _Triangles) const;
    // CheckIndices of the mesh's own list, remembered while the list and the vertex count stay.
    bool OwnIndicesValid() const;

    std::string m_Name;
    std::vector<Vector3> m_Vertices;
    std::vector<Vector3> m_Normals;
    std::vector<Vector2> m_Uv;
    std::vector<Color> m_Colors;
    std::vector<int> m_Triangles;
    std::vector<SubMesh> m_SubMeshes;
    std::vector<BlendShape> m_BlendShapes;
    Bounds m_Bounds;
    bool m_Dynamic = false;
    mutable int m_IndicesValidFor = 0; // the vertex count the index list was last found valid for; -1: unknown
    uint64_t m_Version = NextResourceVersion();
    mutable GpuSlot m_Gpu;
};
