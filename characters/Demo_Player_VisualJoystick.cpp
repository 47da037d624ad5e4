/*
 * Shows a joystick's position and direction as two markers moved in local space, scaled by
 * m_Amplitude. Awake checks the references and, if one is missing, logs the first it finds and
 * disables the component.
 */
#include "characters/Demo_Player_VisualJoystick.h"

#include "characters/VisualJoystick.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace CustomPackages
{
void Demo_Player_VisualJoystick::Awake()
{
    const char* missing = nullptr;
    if (!m_Joystick)
        missing = "m_Joystick";
    else if (!m_PositionTr)
        missing = "m_PositionTr";
    else if (!m_DirectionTr)
        missing = "m_DirectionTr";
    if (missing)
    {
        Log::Error(std::string("Demo_Player_VisualJoystick on '") + gameObject().name() + "' has no " + missing +
                   "; the markers stay still");
        SetEnabled(false);
    }
}

void Demo_Player_VisualJoystick::Update()
{
    // The joystick or a marker may be destroyed before this demo is.
    if (!m_Joystick || !m_PositionTr || !m_DirectionTr)
        return;
    const Vector2 position = m_Joystick->GetJoystickPosition();
    const Vector2 direction = m_Joystick->GetJoystickDirection();
    // The stick's y goes to z, so the markers stay on the local ground plane: with an amplitude of
    // 2, (0.5, -1) lands at (1, 0, -2).
    m_PositionTr->SetLocalPosition({position.x * m_Amplitude, 0.0f, position.y * m_Amplitude});
    m_DirectionTr->SetLocalPosition({direction.x * m_Amplitude, 0.0f, direction.y * m_Amplitude});
}
} // namespace CustomPackages
