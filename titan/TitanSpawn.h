#pragma once
#include "engine/core/Quaternion.h"
#include "engine/core/Template.h"
#include "engine/core/Vector.h"

class Component;
class GameObject;
class Transform;

// Spawns an editor template for a titan component; an unset template is logged with the component's
// class, object and field, and nothing is spawned.
GameObject* SpawnTitanTemplate(const Template& _Template, Vector3 _Position, const Quaternion& _Rotation,
                               Transform* _Parent, const Component& _Owner, const char* _Class, const char* _Field);
// The same for an effect or a marker, which lives a while and goes: a copy given back with Recycle is
// taken again (World::Spawn).
GameObject* SpawnTitanEffect(const Template& _Template, Vector3 _Position, const Component& _Owner,
                             const char* _Class, const char* _Field);
// The same, keeping the template's own placement relative to the parent.
GameObject* SpawnTitanTemplate(const Template& _Template, Transform* _Parent, const Component& _Owner,
                               const char* _Class, const char* _Field);
