/*
 * Turns pointer presses and the interactable state into a tint on a target graphic and a squash
 * amount. The pointer handlers only set or clear a held flag; Update reads it each frame, eases
 * the tint and the press amount towards their targets and pushes the tint to the graphic. Enabling
 * snaps the tint into place, while disabling drops the press and gives the graphic white back.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace
{
constexpr float c_SquashTime = 0.08f;

float Toward(float _From, float _To, float _Step) { return Mathf::MoveTowards(_From, _To, _Step); }
} // namespace

bool Selectable::IsInteractable() const { return InteractableWhere(gameObject().activeInHierarchy()); }

bool Selectable::InteractableWhere(bool _Active) const
{
    return m_Interactable && m_Groups.Interactable(gameObject(), _Active);
}

void Selectable::SetTargetGraphic(Graphic* _Graphic)
{
    if (Graphic* old = m_TargetGraphic.get(); old && old != _Graphic)
        old->SetTint(Color::white());
    m_TargetGraphic = _Graphic;
    // Set even for a null graphic, so that Awake and ApplyTint don't replace that choice with the
    // object's own graphic.
    m_TargetChosen = true;
    ApplyTint();
}

float Selectable::visualScale() const
{
    if (m_Press <= 0.0f || m_PressedScale == 1.0f)
        return 1.0f;
    // With a pressed scale of 0.9 and m_Press at 0.25, SmoothStep gives about 0.156 and the scale
    // is about 0.984.
    return Mathf::LerpUnclamped(1.0f, m_PressedScale, Mathf::SmoothStep(0.0f, 1.0f, m_Press));
}

bool Selectable::isPressed() const { return PressedIf(IsInteractable()); }

bool Selectable::PressedIf(bool _Interactable) const
{
    if (!m_PointerDown || !_Interactable)
        return false;
    const EventSystem* events = EventSystem::current();
    // Sliding off the control releases it visually while m_PointerDown stays set, so sliding back
    // presses it again.
    return !events || events->IsHovering(gameObject());
}

void Selectable::OnPointerDown(const PointerEventData& /*_Event*/)
{
    if (IsInteractable())
        m_PointerDown = true;
}

void Selectable::OnPointerUp(const PointerEventData& /*_Event*/) { m_PointerDown = false; }

void Selectable::Awake()
{
    UIBehaviour::Awake();
    if (!m_TargetChosen)
        m_TargetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable()
{
    m_Tint = TargetTint(InteractableWhere(true));
    ApplyTint();
}

void Selectable::OnDisable()
{
    // A press held while the object goes inactive must not show again when it is enabled.
    m_PointerDown = false;
    m_Press = 0.0f;
    if (Graphic* g = m_TargetGraphic.get())
        g->SetTint(Color::white());
}

Color Selectable::TargetTint(bool _Interactable) const
{
    if (!_Interactable)
        return m_Colors.disabledColor;
    return PressedIf(_Interactable) ? m_Colors.pressedColor : m_Colors.normalColor;
}

void Selectable::ApplyTint() const
{
    // The graphic may have been added after the control.
    if (!m_TargetChosen && !m_TargetGraphic)
        m_TargetGraphic = GetComponent<Graphic>();
    if (Graphic* g = m_TargetGraphic.get())
        g->SetTint(m_Tint);
}

void Selectable::Update()
{
    // Real time: the controls keep responding while the game is paused.
    const float dt = Time::unscaledDeltaTime();
    // Asked once: nothing below changes a group.
    const bool interactable = InteractableWhere(true);
    const Color target = TargetTint(interactable);
    // The step is per channel over a full 0 to 1 range: 0.02 s of a 0.1 s fade moves 0.2, so white
    // reaches 0.78 in two frames.
    const float step = m_Colors.fadeDuration > 0.0f ? dt / m_Colors.fadeDuration : 1.0f;
    m_Tint = {Toward(m_Tint.r, target.r, step), Toward(m_Tint.g, target.g, step), Toward(m_Tint.b, target.b, step),
              Toward(m_Tint.a, target.a, step)};
    ApplyTint();
    m_Press = Toward(m_Press, PressedIf(interactable) ? 1.0f : 0.0f, dt / c_SquashTime);
}
