#pragma once
// The small steps every model built in code repeats.
#include "engine/core/Vector.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

class GameObject;
class MeshRenderer;
class Transform;
class World;

// A child of _Parent at a local position, unturned.
GameObject& Piece(World& _World, const char* _Name, Transform& _Parent, Vector3 _LocalPosition = {});
// Draws _Mesh with _Material on the object.
MeshRenderer& AddMesh(GameObject& _Object, const MeshPtr& _Mesh, const MaterialPtr& _Material);
