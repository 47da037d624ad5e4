/*
 * Both overloads test the template before calling Spawn, so an editor field left empty ends in a
 * logged error and a null result, which callers must check before using the copy.
 */
#include "titan/TitanSpawn.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace
{
bool CheckTemplate(const Template& _Template, const Component& _Owner, const char* _Class, const char* _Field)
{
    if (_Template)
        return true;
    Log::Error(std::string(_Class) + " on \"" + _Owner.gameObject().name() + "\": " + _Field +
               " is not set; nothing spawned");
    return false;
}
} // namespace

GameObject* SpawnTitanCopy(const Template& _Template, Vector3 _Position, const Component& _Owner, const char* _Class,
                           const char* _Field)
{
    // The copy gets the identity rotation; a caller that wants it turned must rotate the returned
    // object.
    return CheckTemplate(_Template, _Owner, _Class, _Field) ? Spawn(_Template, _Position, Quaternion::identity())
                                                            : nullptr;
}

GameObject* SpawnTitanCopy(const Template& _Template, Transform* _Parent, const Component& _Owner, const char* _Class,
                           const char* _Field)
{
    return CheckTemplate(_Template, _Owner, _Class, _Field) ? Spawn(_Template, _Parent) : nullptr;
}
