#pragma once
#include "engine/core/Component.h"

// Removes its whole object in the first frame more than m_Delay seconds of game time after creation.
class SelfDestroy : public Behaviour
{
public:
    float m_Delay = 1.0f;

protected:
    void OnEnable() override;
    void Update() override;

private:
    float m_Time = 0.0f;
};
