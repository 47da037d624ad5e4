#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

// Hand and pole points of a posed model, set by its builder for the arm chains that read them.
class CustomAnimation : public Behaviour
{
public:
    Ref<Transform> m_LeftHand;
    Ref<Transform> m_RightHand;
    Ref<Transform> m_LeftHandPole;
    Ref<Transform> m_RightHandPole;
};
