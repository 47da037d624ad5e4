/*
 * Holds a mesh as parallel vertex lists plus one index list cut into sub-mesh ranges. Each setter
 * copies the caller's data and bumps the version. Index lists are checked against the current
 * vertex count before they are stored, so vertices have to be set before triangles. The count they
 * passed for is cached in m_IndicesValidFor, which lets RecalculateNormals and Flatten index the
 * vertices without testing each access. SetVertices leaves the bounds alone; they follow at the
 * next SetTriangles or RecalculateBounds.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Log.h"

namespace
{
template <class T>
void Assign(std::vector<T>& _To, const std::vector<T>& _From)
{
    // assign() keeps the capacity, so a mesh refreshed every frame stops allocating.
    _To.assign(_From.begin(), _From.end());
}

// Indexes without a range check, so callers validate first. The corner order decides which side
// the result points to: (0,0,0), (0,1,0), (1,0,0) gives (0,0,-1), towards a viewer looking along
// +z who sees them clockwise.
Vector3 FaceCross(const std::vector<Vector3>& _V, int _A, int _B, int _C)
{
    const Vector3 a = _V[static_cast<size_t>(_A)];
    return Vector3::Cross(_V[static_cast<size_t>(_B)] - a, _V[static_cast<size_t>(_C)] - a);
}
} // namespace

MeshPtr Mesh::Clone() const
{
    auto copy = std::make_shared<Mesh>(*this);
    // The copy constructor also copied the version number; a new one tells the copy apart from its
    // source.
    copy->MarkChanged();
    return copy;
}

void Mesh::SetVertices(const std::vector<Vector3>& _Vertices)
{
    // m_IndicesValidFor needs no reset here: new positions with the same count cannot put an index
    // out of range, and another count no longer matches the cached one, which forces a new check.
    Assign(m_Vertices, _Vertices);
    MarkChanged();
}

void Mesh::SetNormals(const std::vector<Vector3>& _Normals)
{
    // A wrong length is only warned about and still stored. An empty list is the silent way to
    // drop the normals.
    if (!_Normals.empty() && _Normals.size() != m_Vertices.size())
        Log::Warning("Mesh '" + m_Name + "': " + std::to_string(_Normals.size()) + " normals for " +
                     std::to_string(m_Vertices.size()) + " vertices");
    Assign(m_Normals, _Normals);
    MarkChanged();
}

void Mesh::SetUVs(const std::vector<Vector2>& _Uv)
{
    Assign(m_Uv, _Uv);
    MarkChanged();
}

void Mesh::SetColors(const std::vector<Color>& _Colors)
{
    Assign(m_Colors, _Colors);
    MarkChanged();
}

bool Mesh::CheckIndices(const std::vector<int>& _Triangles) const
{
    if (_Triangles.size() % 3 != 0)
    {
        Log::Error("Mesh '" + m_Name + "': triangle list of " + std::to_string(_Triangles.size()) +
                   " indices is not a multiple of 3");
        return false;
    }
    // With 4 vertices, indices 0 to 3 pass and 4 is refused. The scan stops at the first bad
    // index, so a call logs one error at most; an empty list passes.
    const int count = vertexCount();
    for (size_t i = 0; i < _Triangles.size(); ++i)
        if (_Triangles[i] < 0 || _Triangles[i] >= count)
        {
            Log::Error("Mesh '" + m_Name + "': triangle index " + std::to_string(_Triangles[i]) + " at " +
                       std::to_string(i) + " is out of range (" + std::to_string(count) + " vertices)");
            return false;
        }
    return true;
}

bool Mesh::OwnIndicesValid() const
{
    if (m_IndicesValidFor == vertexCount())
        return true;
    // A failure is not cached, so each later call scans and logs again until the vertices or the
    // triangles are put right.
    if (!CheckIndices(m_Triangles))
        return false;
    m_IndicesValidFor = vertexCount();
    return true;
}

bool Mesh::SetTriangles(const std::vector<int>& _Triangles)
{
    // Checked before anything is written, so a refused list leaves the old triangles, sub-meshes
    // and bounds in place.
    if (!CheckIndices(_Triangles))
        return false;
    Assign(m_Triangles, _Triangles);
    m_IndicesValidFor = vertexCount();
    m_SubMeshes.assign(1, SubMesh{0, static_cast<int>(_Triangles.size())});
    RecalculateBounds();
    MarkChanged();
    return true;
}

// Only the new indices are checked here. If the rest of the list was not known to fit the present
// vertex count, the cache becomes -1 instead of keeping its old value: a list valid for 10
// vertices may gain index 19 while there are 20, and a stale 10 would wrongly match if the mesh
// shrank back to 10.
bool Mesh::SetTriangles(const std::vector<int>& _Triangles, int _SubMesh)
{
    if (_SubMesh < 0)
    {
        Log::Error("Mesh '" + m_Name + "': sub-mesh index " + std::to_string(_SubMesh) + " is negative");
        return false;
    }
    if (!CheckIndices(_Triangles))
        return false;
    // The other sub-meshes keep what was known of them.
    if (m_IndicesValidFor != vertexCount())
        m_IndicesValidFor = -1;
    if (static_cast<size_t>(_SubMesh) >= m_SubMeshes.size())
    {
        const int end = static_cast<int>(m_Triangles.size());
        // Skipped sub-meshes become empty ranges at the end of the list: asking for sub-mesh 3
        // when only 0 exists also creates 1 and 2 with no indices.
        m_SubMeshes.resize(static_cast<size_t>(_SubMesh) + 1, SubMesh{end, 0});
    }
    // Splice the new range in and shift the sub-meshes after it.
    SubMesh& target = m_SubMeshes[static_cast<size_t>(_SubMesh)];
    const auto begin = m_Triangles.begin() + target.indexStart;
    m_Triangles.erase(begin, begin + target.indexCount);
    m_Triangles.insert(m_Triangles.begin() + target.indexStart, _Triangles.begin(), _Triangles.end());
    // Taken before indexCount is overwritten. Ranges lie back to back in sub-mesh order, so
    // replacing 6 indices by 9 moves each later start up by 3.
    const int delta = static_cast<int>(_Triangles.size()) - target.indexCount;
    target.indexCount = static_cast<int>(_Triangles.size());
    for (size_t i = static_cast<size_t>(_SubMesh) + 1; i < m_SubMeshes.size(); ++i)
        m_SubMeshes[i].indexStart += delta;
    RecalculateBounds();
    MarkChanged();
    return true;
}

void Mesh::Clear()
{
    m_Vertices.clear();
    m_Normals.clear();
    m_Uv.clear();
    m_Colors.clear();
    m_Triangles.clear();
    m_SubMeshes.clear();
    m_BlendShapes.clear();
    m_Bounds = {};
    // An empty index list is valid for zero vertices, so 0 is a true cache value here and not
    // "unknown".
    m_IndicesValidFor = 0;
    MarkChanged();
}

void Mesh::RecalculateNormals()
{
    if (!OwnIndicesValid())
        return;
    // Starts from zero because the loop below adds to each entry; old normals would otherwise leak
    // into the sums.
    m_Normals.assign(m_Vertices.size(), Vector3::zero());
    for (size_t i = 0; i + 2 < m_Triangles.size(); i += 3)
    {
        // The cross product's length is twice the area: bigger faces weigh more.
        const Vector3 n = FaceCross(m_Vertices, m_Triangles[i], m_Triangles[i + 1], m_Triangles[i + 2]);
        for (size_t k = 0; k < 3; ++k)
            m_Normals[static_cast<size_t>(m_Triangles[i + k])] += n;
    }
    // Normalising waits until all faces are summed, or the area weights would be lost.
    for (Vector3& n : m_Normals)
        n = n.normalized();
    MarkChanged();
}

// Each index becomes a vertex of its own: a quad of 4 vertices and 6 indices ends with 6 vertices.
// Vertices that no triangle uses disappear. All checks come before the first write, so a refusal
// changes nothing.
void Mesh::Flatten()
{
    if (!OwnIndicesValid())
        return;
    for (const BlendShape& shape : m_BlendShapes)
        if (shape.deltaVertices.size() != m_Vertices.size())
        {
            Log::Error("Mesh '" + m_Name + "': blend shape '" + shape.name + "' no longer matches the vertices");
            return;
        }
    const size_t count = m_Triangles.size();
    std::vector<Vector3> vertices(count);
    // A uv or colour list that does not match the vertices is dropped, since the old indices could
    // not be looked up in it.
    std::vector<Vector2> uv(m_Uv.size() == m_Vertices.size() ? count : 0);
    std::vector<Color> colors(m_Colors.size() == m_Vertices.size() ? count : 0);
    for (size_t i = 0; i < count; ++i)
    {
        const size_t src = static_cast<size_t>(m_Triangles[i]);
        vertices[i] = m_Vertices[src];
        if (!uv.empty())
            uv[i] = m_Uv[src];
        if (!colors.empty())
            colors[i] = m_Colors[src];
    }
    // Has to run before m_Triangles is renumbered below, as it still reads the old indices.
    // deltaNormals needs no length check: AddBlendShapeFrame admits only none or one per vertex.
    for (BlendShape& shape : m_BlendShapes)
    {
        std::vector<Vector3> dv(count), dn(shape.deltaNormals.empty() ? 0 : count);
        for (size_t i = 0; i < count; ++i)
        {
            const size_t src = static_cast<size_t>(m_Triangles[i]);
            dv[i] = shape.deltaVertices[src];
            if (!dn.empty())
                dn[i] = shape.deltaNormals[src];
        }
        shape.deltaVertices = std::move(dv);
        shape.deltaNormals = std::move(dn);
    }
    m_Vertices = std::move(vertices);
    m_Uv = std::move(uv);
    m_Colors = std::move(colors);
    // The list keeps its length and order, so the sub-mesh ranges stay correct.
    for (size_t i = 0; i < count; ++i)
        m_Triangles[i] = static_cast<int>(i);
    m_IndicesValidFor = vertexCount();
    m_Normals.resize(count);
    for (size_t i = 0; i + 2 < count; i += 3)
    {
        const Vector3 n = FaceCross(m_Vertices, static_cast<int>(i), static_cast<int>(i + 1), static_cast<int>(i + 2)).normalized();
        m_Normals[i] = m_Normals[i + 1] = m_Normals[i + 2] = n;
    }
    MarkChanged();
}

void Mesh::RecalculateBounds()
{
    if (m_Vertices.empty())
    {
        m_Bounds = {};
        return;
    }
    // Seeded with a real vertex; starting from zero would stretch the box to the origin for a mesh
    // that lies away from it.
    Vector3 lo = m_Vertices.front(), hi = m_Vertices.front();
    for (const Vector3& v : m_Vertices)
    {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    m_Bounds = Bounds::FromMinMax(lo, hi);
}

bool Mesh::AddBlendShapeFrame(const std::string& _Name, const std::vector<Vector3>& _DeltaVertices,
                              const std::vector<Vector3>& _DeltaNormals)
{
    // Names have to be unique because lookup returns the first match, which would hide a second
    // shape of the same name.
    if (GetBlendShapeIndex(_Name) >= 0)
    {
        Log::Error("Mesh '" + m_Name + "': blend shape '" + _Name + "' already exists");
        return false;
    }
    if (_DeltaVertices.size() != m_Vertices.size())
    {
        Log::Error("Mesh '" + m_Name + "': blend shape '" + _Name + "' has " + std::to_string(_DeltaVertices.size()) +
                   " vertex deltas for " + std::to_string(m_Vertices.size()) + " vertices");
        return false;
    }
    if (!_DeltaNormals.empty() && _DeltaNormals.size() != m_Vertices.size())
    {
        Log::Error("Mesh '" + m_Name + "': blend shape '" + _Name + "' has " + std::to_string(_DeltaNormals.size()) +
                   " normal deltas for " + std::to_string(m_Vertices.size()) + " vertices");
        return false;
    }
    m_BlendShapes.push_back({_Name, _DeltaVertices, _DeltaNormals});
    MarkChanged();
    return true;
}

int Mesh::GetBlendShapeIndex(const std::string& _Name) const
{
    for (size_t i = 0; i < m_BlendShapes.size(); ++i)
        if (m_BlendShapes[i].name == _Name)
            return static_cast<int>(i);
    return -1;
}

void Mesh::ClearBlendShapes()
{
    m_BlendShapes.clear();
    MarkChanged();
}
