/*
 * Cuts a game object's mesh by a world-space plane and replaces the object with two new ones.
 * Slice checks its input, bakes the mesh into world space, hands it to SliceMesh and builds one
 * object from each half before destroying the source. The callback receives the result whether or
 * not a cut was made. Request ids come from a counter kept in the active world.
 */
#include "engine/slicing/Slicer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/slicing/MeshSlicer.h"

namespace
{
// Hands out the ids of cut requests, one counter a world.
class SliceIds : public WorldSystem
{
public:
    // Increments first, so ids start at 1 and 0 is left to mean that no world was active.
    int Next() { return ++m_Last; }

private:
    int m_Last = 0;
};

// The cut works in world space: the mesh's vertices and normals baked through the object's transform.
MeshPtr WorldMesh(const Mesh& _Mesh, const Transform& _Transform)
{
    const Matrix4x4 toWorld = _Transform.localToWorldMatrix();
    // Normals need the inverse transpose to stay perpendicular under uneven scale: with scale
    // (2,1,1), the normal (1,1,0) becomes (0.5,1,0) before normalizing.
    const Matrix4x4 normalMatrix = toWorld.inverse().transpose();
    MeshPtr world = _Mesh.Clone();
    std::vector<Vector3> vertices = _Mesh.vertices();
    for (Vector3& v : vertices)
        v = toWorld.MultiplyPoint3x4(v);
    world->SetVertices(vertices);
    std::vector<Vector3> normals = _Mesh.normals();
    for (Vector3& n : normals)
        n = normalMatrix.MultiplyVector(n).normalized();
    world->SetNormals(normals);
    world->RecalculateBounds();
    return world;
}

MeshRenderer& MakePart(GameObject& _Source, const MeshHalf& _Half, const std::vector<MaterialPtr>& _Materials,
                       const Slicer& _Settings)
{
    GameObject& part = _Source.world().CreateGameObject(_Source.name());
    part.SetLayer(_Source.layer());
    part.SetTag(_Source.tag());
    // Only a position is set, because the source's rotation and scale are already baked into the
    // half's vertices.
    part.transform().SetPosition(_Half.center);
    part.transform().SetParent(_Source.transform().parent(), true);
    part.AddComponent<MeshFilter>().SetSharedMesh(_Half.mesh);
    MeshRenderer& renderer = part.AddComponent<MeshRenderer>();
    renderer.SetSharedMaterials(_Materials);
    // Lets the part be sliced again with the same cap material.
    part.AddComponent<Slicer>().m_CapMaterial = _Settings.m_CapMaterial;
    return renderer;
}
} // namespace

int Slicer::NewSliceId()
{
    World* world = World::Active();
    if (!world)
        return 0;
    SliceIds* ids = world->GetSystem<SliceIds>();
    return (ids ? *ids : world->AddSystem<SliceIds>()).Next();
}

void Slicer::Slice(const Plane& _WorldPlane, int _SliceId, const SliceCallback& _OnDone)
{
    SliceResult result;
    result.sliceId = _SliceId;
    MeshFilter* filter = gameObject().GetComponent<MeshFilter>();
    MeshRenderer* renderer = gameObject().GetComponent<MeshRenderer>();
    // The mesh as it shows: a mesh filled only for drawing is brought up to date first.
    const Mesh* mesh = filter ? filter->meshForDrawing().get() : nullptr;
    if (!filter || !renderer || !mesh)
        Log::Error("Slicer on \"" + gameObject().name() + "\": the object needs a mesh filter with a mesh and a mesh renderer; nothing is cut");
    else if (_WorldPlane.normal.sqrMagnitude() < 1e-12f)
        Log::Error("Slicer on \"" + gameObject().name() + "\": the cutting plane has no normal; nothing is cut");
    else if (mesh->triangleCount() == 0)
        Log::Error("Slicer on \"" + gameObject().name() + "\": its mesh \"" + mesh->name() + "\" has no triangles; nothing is cut");
    else
    {
        std::vector<MaterialPtr> materials = renderer->sharedMaterials();
        const int capSubMesh = m_CapMaterial ? std::max(mesh->subMeshCount(), 1) : 0;
        if (m_CapMaterial)
        {
            // Materials must line up with sub-meshes so that the cap's lands at index capSubMesh.
            // With 2 sub-meshes and 3 materials, the third is dropped and the cap material takes
            // index 2; a short list is padded with its last entry.
            materials.resize(static_cast<size_t>(capSubMesh), materials.empty() ? m_CapMaterial : materials.back());
            materials.push_back(m_CapMaterial);
        }
        MeshHalves halves;
        // Distance is divided by the same length as the normal, so the plane stays put: normal
        // (0,2,0) with distance 6 becomes (0,1,0) with 3.
        const Plane plane{_WorldPlane.normal.normalized(), _WorldPlane.distance / _WorldPlane.normal.magnitude()};
        if (SliceMesh(*WorldMesh(*mesh, transform()), plane, halves, capSubMesh) == SliceOutcome::Cut)
        {
            SliceMeshItem item;
            item.negative = &MakePart(gameObject(), halves.negative, materials, *this);
            item.positive = &MakePart(gameObject(), halves.positive, materials, *this);
            result.meshItems.push_back(item);
            result.isSliced = true;
            // Comes last because MakePart reads the source's name, layer, tag and parent.
            gameObject().world().Destroy(&gameObject());
        }
    }
    if (_OnDone)
        _OnDone(result);
}
