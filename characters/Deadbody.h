#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector.h"

class Rigidbody;

// Remains that throw themselves and go away: a push on the root bone, three seconds, gone.
class Deadbody : public Behaviour
{
public:
    Ref<Rigidbody> m_RootBone;

    void Init(Vector3 _Direction);

private:
    static constexpr float c_ThrowForce = 5000.0f;
    static constexpr float c_LifeTime = 3.0f;

    Sequence ThrowSequence(Vector3 _Direction);
};
