#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Transform;

namespace CustomPackages
{
class VisualJoystick;

// Shows the joystick's two outputs with two markers on the ground plane (x, z).
class Demo_Player_VisualJoystick : public Behaviour
{
public:
    Ref<VisualJoystick> m_Joystick;
    Ref<Transform> m_PositionTr;
    Ref<Transform> m_DirectionTr;
    float m_Amplitude = 1.0f;

protected:
    void Awake() override;
    void Update() override;
};
} // namespace CustomPackages
