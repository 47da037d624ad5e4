#include "characters/VisualJoystick.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"

#include <string>

namespace CustomPackages
{
Vector2 VisualJoystick::Turn(Vector2 _V, float _Degrees)
{
    const float rad = _Degrees * Mathf::Deg2Rad;
    const float c = Mathf::Cos(rad);
    const float s = Mathf::Sin(rad);
    return {_V.x * c - _V.y * s, _V.x * s + _V.y * c};
}

void VisualJoystick::Awake()
{
    m_Transform = GetComponent<RectTransform>();
    m_IsTouching = false;
    // A stick without its parts or reach cannot be driven: say what is wrong and stay idle.
    std::string problem;
    if (!m_Transform)
        problem = "has no RectTransform of its own";
    else if (!m_ContainerTr)
        problem = "has no m_ContainerTr";
    else if (!m_DotTr)
        problem = "has no m_DotTr";
    else if (!(m_Amplitude > 0.0f))
        problem = "has m_Amplitude " + std::to_string(m_Amplitude) + ", which must be above 0";
    if (!problem.empty())
    {
        Log::Error("VisualJoystick on '" + gameObject().name() + "' " + problem + "; the joystick stays idle");
        SetEnabled(false);
        return;
    }
    m_StartPosition = m_ContainerTr->anchoredPosition();
}

void VisualJoystick::Update()
{
    // A press that went down on a button or another control is the interface's: the stick neither
    // starts, follows nor resets for it. Its own touch always ends on release.
    const bool mine = !Input::IsPointerPressOnInterface();
    const Vector2 pointer = PointerInArea();
    if (mine && Input::GetMouseButtonDown(0))
        TouchDown(pointer);
    if (m_IsTouching)
        Follow(pointer);
    if (Input::GetMouseButtonUp(0) && (mine || m_IsTouching))
        Release();

    // The outputs are fresh every frame of a touch and zero otherwise, so each value is turned once.
    m_Position = Turn(m_Position, m_YAngle);
    m_Direction = Turn(m_Direction, m_YAngle);
}

Vector2 VisualJoystick::PointerInArea() const
{
    const Vector3 mouse = Input::mousePosition();
    Vector2 local;
    RectTransformUtility::ScreenPointToLocalPointInRectangle(*m_Transform, {mouse.x, mouse.y}, nullptr, local);
    return local;
}

void VisualJoystick::TouchDown(Vector2 _Pointer)
{
    m_IsTouching = true;
    const Vector2 offset = _Pointer - m_StartPosition;
    const float m = offset.magnitude();
    if (m >= m_Amplitude)
    {
        // Out of the base's reach: the base jumps under the finger.
        m_ContainerTr->SetAnchoredPosition(_Pointer);
        m_Position = Vector2::zero();
        m_Direction = Vector2::zero();
    }
    else
    {
        PlaceKnob(offset);
        m_Position = offset.normalized() * (m / m_Amplitude);
        m_Direction = m < m_DeadZone ? Vector2::zero() : offset.normalized();
    }
    onInputChanged.Raise(true);
}

void VisualJoystick::Follow(Vector2 _Pointer)
{
    const Vector2 offset = _Pointer - m_ContainerTr->anchoredPosition();
    const Vector2 n = offset.normalized();
    const float m = offset.magnitude();
    if (m >= m_Amplitude)
    {
        // Drag the base so that the finger stays on its rim.
        m_ContainerTr->SetAnchoredPosition(m_ContainerTr->anchoredPosition() + n * (m - m_Amplitude));
        PlaceKnob(n * m_Amplitude);
        m_Position = n;
    }
    else
    {
        PlaceKnob(offset);
        m_Position = n * (m / m_Amplitude);
    }
    m_Direction = m < m_DeadZone ? Vector2::zero() : n;
}

void VisualJoystick::Release()
{
    m_IsTouching = false;
    m_ContainerTr->SetAnchoredPosition(m_StartPosition);
    PlaceKnob(Vector2::zero());
    m_Position = Vector2::zero();
    m_Direction = Vector2::zero();
    onInputChanged.Raise(false);
}

void VisualJoystick::PlaceKnob(Vector2 _Offset) { m_DotTr->transform().SetLocalPosition({_Offset.x, _Offset.y, 0.0f}); }
} // namespace CustomPackages
