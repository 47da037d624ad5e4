#pragma once
// The small steps every model built in code repeats.
#include "engine/core/Vector.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <string>

class GameObject;
class MeshRenderer;
class Transform;
class World;

// A child of _Parent at a local position, unturned.
GameObject& Piece(World& _World, const char* _Name, Transform& _Parent, Vector3 _LocalPosition = {});
// Draws _Mesh with _Material on the object.
MeshRenderer& AddMesh(GameObject& _Object, const MeshPtr& _Mesh, const MaterialPtr& _Material);
// A new object (a root, or a child of _Parent where it stands) that draws _Mesh with _Material.
GameObject& AddMeshObject(World& _World, const std::string& _Name, const MeshPtr& _Mesh, const MaterialPtr& _Material,
                          Transform* _Parent = nullptr);
