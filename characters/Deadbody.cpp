/*
 * Pushes the root bone once, if one is set, then destroys its own object after the wait.
 */
#include "characters/Deadbody.h"

#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"

void Deadbody::Init(Vector3 _Direction) { StartSequence(ThrowSequence(_Direction)); }

Sequence Deadbody::ThrowSequence(Vector3 _Direction)
{
    if (m_RootBone)
        m_RootBone->AddForce(_Direction * c_ThrowForce);
    co_await Wait(c_LifeTime);
    Destroy(gameObject());
}
