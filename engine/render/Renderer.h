#pragma once
#include "engine/core/Component.h"
#include "engine/core/Geometry.h"
#include "engine/core/Matrix4x4.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <cstdint>
#include <vector>

// Something that fills a filter's mesh only when a renderer is about to draw it, so that frames nobody
// draws (headless) skip the work.
class MeshRefresher
{
public:
    // Brings the mesh up to date; false when nothing of it can be seen now, so drawing may skip it.
    virtual bool RefreshForDrawing() = 0;

protected:
    ~MeshRefresher() = default;
};

// Holds the mesh a MeshRenderer on the same object draws.
class MeshFilter : public Component
{
public:
    const MeshPtr& sharedMesh() const { return m_Mesh; }
    // The mesh as it is to be drawn now: the refresher, when there is one, brings it up to date first.
    const MeshPtr& meshForDrawing() const;
    // The same, or null when the refresher says nothing of the mesh shows now.
    const Mesh* visibleMeshForDrawing() const;
    // Asked before each read for drawing; null for none. Forgotten when the refresher goes.
    void SetRefresher(MeshRefresher* _Refresher) { m_Refresher = _Refresher; }
    bool hasRefresher() const { return static_cast<bool>(m_Refresher); }
    void SetSharedMesh(MeshPtr _Mesh);
    // This filter's own copy of its mesh, made on first access, so that editing it changes no other
    // object (null when there is no mesh).
    const MeshPtr& mesh();
    void SetMesh(MeshPtr _Mesh) { SetSharedMesh(std::move(_Mesh)); }

private:
    MeshPtr m_Mesh;
    bool m_OwnsMesh = false;
    Ref<MeshRefresher> m_Refresher;
};

enum class ShadowCastingMode
{
    Off,
    On,
    ShadowsOnly, // casts a shadow, is not drawn
};

// Something drawn with materials: material i draws sub-mesh i of the mesh.
class Renderer : public Behaviour
{
public:
    const std::vector<MaterialPtr>& sharedMaterials() const { return m_Materials; }
    void SetSharedMaterials(std::vector<MaterialPtr> _Materials);
    // The first material (null when there is none).
    MaterialPtr sharedMaterial() const { return m_Materials.empty() ? nullptr : m_Materials.front(); }
    void SetSharedMaterial(MaterialPtr _Material);
    // This renderer's own copy of its first material, made on first access, so that writing through
    // it changes no other renderer. With no material at all it starts from a white "Toon" one.
    const MaterialPtr& material();
    // Every material as this renderer's own copy.
    const std::vector<MaterialPtr>& materials();
    // Takes the material as this renderer's own (no copy is made later).
    void SetMaterial(MaterialPtr _Material);
    int materialCount() const { return static_cast<int>(m_Materials.size()); }

    ShadowCastingMode shadowCastingMode() const { return m_ShadowCasting; }
    void SetShadowCastingMode(ShadowCastingMode _Mode) { m_ShadowCasting = _Mode; }
    bool receiveShadows() const { return m_ReceiveShadows; }
    void SetReceiveShadows(bool _Receive) { m_ReceiveShadows = _Receive; }
    // Within one render queue, higher orders draw later.
    int sortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int _Order) { m_SortingOrder = _Order; }

    // The mesh to draw this frame (null: nothing to draw).
    virtual const Mesh* renderMesh() = 0;
    // World-space box around the mesh (a point at the object's position when there is none).
    Bounds bounds();
    Matrix4x4 localToWorldMatrix() const;

private:
    std::vector<MaterialPtr> m_Materials;
    uint32_t m_OwnedMask = 0; // bit i: material i is already this renderer's copy
    ShadowCastingMode m_ShadowCasting = ShadowCastingMode::On;
    bool m_ReceiveShadows = true;
    int m_SortingOrder = 0;
};

// Draws the mesh of the MeshFilter on its object.
class MeshRenderer : public Renderer
{
public:
    const Mesh* renderMesh() override;
};

// A renderer with its own mesh and blend-shape weights (0..100 per shape).
class SkinnedMeshRenderer : public Renderer
{
public:
    const MeshPtr& sharedMesh() const { return m_Mesh; }
    void SetSharedMesh(MeshPtr _Mesh);

    // Out-of-range indices are logged and ignored (and read 0).
    void SetBlendShapeWeight(int _Index, float _Weight);
    float GetBlendShapeWeight(int _Index) const;

    // The mesh with the weights applied, rebuilt only when a weight or the mesh changed. The shared
    // mesh itself when no weight is set.
    const MeshPtr& BakedMesh();
    // Writes the weighted mesh into _Out.
    void BakeMesh(Mesh& _Out) const;

    const Mesh* renderMesh() override { return BakedMesh().get(); }

private:
    bool AnyWeight() const;

    MeshPtr m_Mesh;
    std::vector<float> m_Weights;
    MeshPtr m_Baked;
    uint64_t m_BakedFromVersion = 0;
    bool m_BakedDirty = true;
    mutable std::vector<Vector3> m_ScratchVertices;
    mutable std::vector<Vector3> m_ScratchNormals;
};
