/*
 * Bundles the object and component calls for putting a mesh in the world: AddMeshObject creates an
 * object and hands it to AddMesh, while Piece returns a placed child with no mesh yet.
 */
#include "content/ModelParts.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

GameObject& Piece(World& _World, const char* _Name, Transform& _Parent, Vector3 _LocalPosition)
{
    GameObject& go = _World.CreateGameObject(_Name, &_Parent);
    go.transform().SetLocalPosition(_LocalPosition);
    go.transform().SetLocalRotation(Quaternion::identity());
    return go;
}

MeshRenderer& AddMesh(GameObject& _Object, const MeshPtr& _Mesh, const MaterialPtr& _Material)
{
    // The filter holds the mesh and the renderer the material; the renderer is returned for
    // further settings.
    _Object.AddComponent<MeshFilter>().SetSharedMesh(_Mesh);
    MeshRenderer& renderer = _Object.AddComponent<MeshRenderer>();
    renderer.SetSharedMaterial(_Material);
    return renderer;
}

GameObject& AddMeshObject(World& _World, const std::string& _Name, const MeshPtr& _Mesh, const MaterialPtr& _Material,
                          Transform* _Parent)
{
    GameObject& go = _World.CreateGameObject(_Name, _Parent);
    AddMesh(go, _Mesh, _Material);
    return go;
}
