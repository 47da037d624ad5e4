#pragma once
#include "engine/core/Template.h"
#include "engine/core/Vector.h"

class Component;
class GameObject;
class Transform;

// Takes a copy of an editor template for a titan component from the world's pool (World::Spawn): blows,
// their effects and warnings come and go many times a match, and one given back with Recycle is taken
// again. An unset template is logged with the component's class, object and field, and nothing is
// spawned.
GameObject* SpawnTitanCopy(const Template& _Template, Vector3 _Position, const Component& _Owner, const char* _Class,
                           const char* _Field);
// The same under a parent, keeping the template's own placement relative to it.
GameObject* SpawnTitanCopy(const Template& _Template, Transform* _Parent, const Component& _Owner, const char* _Class,
                           const char* _Field);
