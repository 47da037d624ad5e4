#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector.h"

class RectTransform;

namespace CustomPackages
{
// A floating on-screen stick. The base jumps under a touch that lands out of its reach, the knob
// follows the finger within m_Amplitude, and a finger that goes further drags the base along.
// Both outputs are turned by m_YAngle so that "up" on the screen matches the camera's view. A press
// that goes down on an interface control (Input::IsPointerPressOnInterface) is left to the interface.
class VisualJoystick : public Behaviour
{
public:
    using OnInputChanged = Event<bool>;
    // Raised with true on touch down and false on release.
    OnInputChanged onInputChanged;

    // Tuning, set by the builder before the component wakes.
    float m_YAngle = 0.0f;        // degrees, counter-clockwise
    float m_Amplitude = 100.0f;   // interface units of the joystick's area
    float m_DeadZone = 10.0f;     // knob displacement below which the direction is zero
    Ref<RectTransform> m_ContainerTr; // the base, a child of this area
    Ref<RectTransform> m_DotTr;       // the knob, a child of the base

    // Knob displacement over the amplitude (length 0 to 1), turned.
    Vector2 GetJoystickPosition() const { return m_Position; }
    // Unit direction of the knob, or zero in the dead zone, turned.
    Vector2 GetJoystickDirection() const { return m_Direction; }
    bool IsTouching() const { return m_IsTouching; }

    // (x, y) turned counter-clockwise by _Degrees.
    static Vector2 Turn(Vector2 _V, float _Degrees);

protected:
    void Awake() override;
    void Update() override;

private:
    // The primary pointer in the coordinates of this area.
    Vector2 PointerInArea() const;
    void TouchDown(Vector2 _Pointer);
    void Follow(Vector2 _Pointer);
    void Release();
    void PlaceKnob(Vector2 _Offset);

    Ref<RectTransform> m_Transform;
    bool m_IsTouching = false;
    Vector2 m_StartPosition;
    Vector2 m_Position;
    Vector2 m_Direction;
};
} // namespace CustomPackages
