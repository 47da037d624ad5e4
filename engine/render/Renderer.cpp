/*
 * Works out what a renderer draws: its materials, its mesh and its world-space box. Materials and
 * filter meshes stay shared until a caller asks for a private copy; m_OwnsMesh or a bit of
 * m_OwnedMask then records that copy, and assigning a shared one clears the record. bounds() goes
 * through the virtual renderMesh(), which either asks the MeshFilter on the same object,
 * refreshing it first, or bakes blend shapes into a second mesh. That bake is cached behind a
 * dirty flag and the source mesh's version.
 */
#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

void MeshFilter::SetSharedMesh(MeshPtr _Mesh)
{
    m_Mesh = std::move(_Mesh);
    // Makes the next mesh() call clone the new mesh, even when the filter already had its own copy
    // of the old one.
    m_OwnsMesh = false;
}

// Ignores the refresher's answer, so the mesh comes back even when nothing of it shows;
// visibleMeshForDrawing() turns that answer into null.
const MeshPtr& MeshFilter::meshForDrawing() const
{
    if (MeshRefresher* refresher = m_Refresher.get())
        refresher->RefreshForDrawing();
    return m_Mesh;
}

const Mesh* MeshFilter::visibleMeshForDrawing() const
{
    if (MeshRefresher* refresher = m_Refresher.get(); refresher && !refresher->RefreshForDrawing())
        return nullptr;
    return m_Mesh.get();
}

const MeshPtr& MeshFilter::mesh()
{
    if (m_Mesh && !m_OwnsMesh)
    {
        m_Mesh = m_Mesh->Clone();
        m_OwnsMesh = true;
    }
    return m_Mesh;
}

void Renderer::SetSharedMaterials(std::vector<MaterialPtr> _Materials)
{
    m_Materials = std::move(_Materials);
    // The bits described the old list; a stale one would make material() hand out a shared
    // material for writing.
    m_OwnedMask = 0;
}

void Renderer::SetSharedMaterial(MaterialPtr _Material)
{
    if (m_Materials.empty())
        m_Materials.push_back(std::move(_Material));
    else
        m_Materials.front() = std::move(_Material);
    // Only slot 0 was replaced, so copies in the other slots keep their bits.
    m_OwnedMask &= ~1u;
}

const MaterialPtr& Renderer::material()
{
    if (m_Materials.empty())
    {
        m_Materials.push_back(Material::Create());
        // A freshly created material is shared with nobody, so setting the bit here skips the
        // clone below.
        m_OwnedMask |= 1u;
    }
    MaterialPtr& first = m_Materials.front();
    if (!first)
    {
        first = Material::Create();
        m_OwnedMask |= 1u;
    }
    if (!(m_OwnedMask & 1u))
    {
        first = first->Clone();
        first->SetName(first->name() + " (Instance)");
        m_OwnedMask |= 1u;
    }
    return first;
}

const std::vector<MaterialPtr>& Renderer::materials()
{
    if (m_Materials.size() > 32)
        Log::Warning("Renderer on '" + gameObject().name() + "': only the first 32 materials get their own copy");
    for (size_t i = 0; i < m_Materials.size() && i < 32; ++i)
    {
        // Material 3 has bit 1 << 3 = 8. The mask has no bit for index 32 and up, and a shift that
        // far is undefined, so those materials stay shared.
        const uint32_t bit = 1u << i;
        if (m_OwnedMask & bit)
            continue;
        if (m_Materials[i])
        {
            m_Materials[i] = m_Materials[i]->Clone();
            m_Materials[i]->SetName(m_Materials[i]->name() + " (Instance)");
        }
        m_OwnedMask |= bit;
    }
    return m_Materials;
}

void Renderer::SetMaterial(MaterialPtr _Material)
{
    SetSharedMaterial(std::move(_Material));
    // Must follow SetSharedMaterial(), which clears this bit.
    m_OwnedMask |= 1u;
}

Matrix4x4 Renderer::localToWorldMatrix() const { return transform().localToWorldMatrix(); }

Bounds Renderer::bounds()
{
    const Mesh* mesh = renderMesh();
    if (!mesh || mesh->vertexCount() == 0)
        return {transform().position(), Vector3::zero()};
    // The box of the transformed local box: its eight corners.
    const Matrix4x4 m = localToWorldMatrix();
    const Bounds& local = mesh->bounds();
    // Starts from the transformed centre, which lies inside the box of the corners and so never
    // widens it.
    Bounds world{m.MultiplyPoint3x4(local.center), Vector3::zero()};
    for (int i = 0; i < 8; ++i)
    {
        // Bits 0, 1 and 2 of i pick the sign of x, y and z: i = 5 (binary 101) gives +x, -y, +z.
        const Vector3 corner{i & 1 ? local.extents.x : -local.extents.x, i & 2 ? local.extents.y : -local.extents.y,
                             i & 4 ? local.extents.z : -local.extents.z};
        world.Encapsulate(m.MultiplyPoint3x4(local.center + corner));
    }
    return world;
}

const Mesh* MeshRenderer::renderMesh()
{
    const MeshFilter* filter = GetComponent<MeshFilter>();
    return filter ? filter->visibleMeshForDrawing() : nullptr;
}

void SkinnedMeshRenderer::SetSharedMesh(MeshPtr _Mesh)
{
    m_Mesh = std::move(_Mesh);
    m_Weights.assign(m_Mesh ? static_cast<size_t>(m_Mesh->blendShapeCount()) : 0, 0.0f);
    m_Baked.reset();
    m_BakedDirty = true;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int _Index, float _Weight)
{
    const int count = m_Mesh ? m_Mesh->blendShapeCount() : 0;
    if (_Index < 0 || _Index >= count)
    {
        Log::Error("SkinnedMeshRenderer on '" + gameObject().name() + "': blend shape index " + std::to_string(_Index) +
                   " is out of range (" + std::to_string(count) + " shapes)");
        return;
    }
    // The mesh can have gained shapes since SetSharedMesh() sized the list; the weights already
    // set are kept and the new ones start at 0.
    if (m_Weights.size() < static_cast<size_t>(count))
        m_Weights.resize(static_cast<size_t>(count), 0.0f);
    if (m_Weights[static_cast<size_t>(_Index)] == _Weight)
        return;
    m_Weights[static_cast<size_t>(_Index)] = _Weight;
    m_BakedDirty = true;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int _Index) const
{
    if (_Index < 0 || static_cast<size_t>(_Index) >= m_Weights.size())
        return 0.0f;
    return m_Weights[static_cast<size_t>(_Index)];
}

bool SkinnedMeshRenderer::AnyWeight() const
{
    for (float w : m_Weights)
        if (w != 0.0f)
            return true;
    return false;
}

void SkinnedMeshRenderer::BakeMesh(Mesh& _Out) const
{
    if (!m_Mesh)
    {
        _Out.Clear();
        return;
    }
    const Mesh& source = *m_Mesh;
    // Scratch lists keep their storage, so re-baking every frame (an animated face) allocates nothing.
    std::vector<Vector3>& vertices = m_ScratchVertices;
    std::vector<Vector3>& normals = m_ScratchNormals;
    vertices.assign(source.vertices().begin(), source.vertices().end());
    normals.assign(source.normals().begin(), source.normals().end());
    const int shapes = std::min(source.blendShapeCount(), static_cast<int>(m_Weights.size()));
    for (int s = 0; s < shapes; ++s)
    {
        // Weights are percentages: 50 gives w = 0.5, so a delta of (0, 2, 0) moves its vertex by
        // (0, 1, 0).
        const float w = m_Weights[static_cast<size_t>(s)] / 100.0f;
        if (w == 0.0f)
            continue;
        const BlendShape& shape = source.GetBlendShape(s);
        if (shape.deltaVertices.size() != vertices.size())
            continue; // the mesh changed under the shape; Flatten and AddBlendShapeFrame log this
        for (size_t i = 0; i < vertices.size(); ++i)
            vertices[i] += shape.deltaVertices[i] * w;
        if (shape.deltaNormals.size() == normals.size())
            for (size_t i = 0; i < normals.size(); ++i)
                normals[i] += shape.deltaNormals[i] * w;
    }
    // Added deltas change the length of the normals, so they are made unit length again once,
    // after the last shape.
    for (Vector3& n : normals)
        n = n.normalized();
    if (_Out.name().empty())
        _Out.SetName(source.name() + " (Baked)");
    _Out.SetVertices(vertices);
    _Out.SetNormals(normals);
    _Out.SetUVs(source.uv());
    _Out.SetColors(source.colors());
    // Blend shapes move vertices but leave the triangles alone, so baking again into the same mesh
    // can skip setting the indices.
    const bool sameTopology = _Out.triangles() == source.triangles() && _Out.subMeshCount() == source.subMeshCount();
    if (!sameTopology && source.subMeshCount() <= 1)
        _Out.SetTriangles(source.triangles());
    else if (!sameTopology)
        for (int i = 0; i < source.subMeshCount(); ++i)
        {
            const SubMesh& sub = source.GetSubMesh(i);
            const auto begin = source.triangles().begin() + sub.indexStart;
            const std::vector<int> indices(begin, begin + sub.indexCount);
            if (i == 0)
                _Out.SetTriangles(indices); // drops any sub-meshes left from before
            else
                _Out.SetTriangles(indices, i);
        }
    // Moved vertices can leave the source's box, and Renderer::bounds() reads this one.
    _Out.RecalculateBounds();
}

const MeshPtr& SkinnedMeshRenderer::BakedMesh()
{
    if (!m_Mesh || !AnyWeight())
        return m_Mesh;
    // The flag catches changed weights; the version catches edits made to the shared mesh itself,
    // which never pass through this class.
    if (m_BakedDirty || !m_Baked || m_BakedFromVersion != m_Mesh->version())
    {
        if (!m_Baked)
        {
            m_Baked = Mesh::Create();
            m_Baked->MarkDynamic();
        }
        BakeMesh(*m_Baked);
        m_BakedFromVersion = m_Mesh->version();
        m_BakedDirty = false;
    }
    return m_Baked;
}
