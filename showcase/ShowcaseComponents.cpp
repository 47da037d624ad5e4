#include "showcase/ShowcaseComponents.h"

#include "characters/VisualJoystick.h"
#include "core/FSMManager.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "titan/ShockwaveManager.h"
#include "engine/core/Transform.h"

void ShowcaseWanderer::Update()
{
    m_Phase += m_Speed / std::max(m_Radius, 0.1f) * Mathf::Rad2Deg * Time::deltaTime();
    const float a = m_Phase * Mathf::Deg2Rad;
    const Vector3 offset{std::cos(a) * m_Radius, 0.0f, std::sin(a) * m_Radius};
    const Vector3 tangent{-std::sin(a), 0.0f, std::cos(a)};
    transform().SetPosition(m_Center + offset);
    transform().SetRotation(Quaternion::LookRotation(m_Speed >= 0.0f ? tangent : -tangent));
}

void ShowcaseJoystickMover::Update()
{
    if (!m_Joystick)
        return;
    const Vector2 stick = m_Joystick->GetJoystickPosition();
    if (stick.sqrMagnitude() < 1e-4f)
        return;
    // Screen up is the arena's +z, towards the titan's side.
    const Vector3 move{stick.x, 0.0f, stick.y};
    Vector3 next = transform().position() + move * (m_Speed * Time::deltaTime());
    const Vector3 flat{next.x, 0.0f, next.z};
    if (flat.magnitude() > m_ArenaRadius)
    {
        const Vector3 clamped = flat.normalized() * m_ArenaRadius;
        next = {clamped.x, next.y, clamped.z};
    }
    transform().SetPosition(next);
    transform().SetRotation(Quaternion::LookRotation(move));
}

void ShowcaseBannerView::Start() { StartSequence(Loop()); }

Sequence ShowcaseBannerView::Loop()
{
    for (;;)
    {
        Show();
        co_await Wait(m_ShownSeconds);
        Hide();
        co_await Wait(m_HiddenSeconds);
    }
}

void ShowcaseWaveStarter::Start()
{
    // Waves live only while the match phase plays.
    if (FSMManager* machine = FSMManager::Instance())
        machine->ChangePhase(GamePhase::GAME);
    StartSequence(Blows());
}

Sequence ShowcaseWaveStarter::Blows()
{
    for (;;)
    {
        const Vector2 p = Random::insideUnitCircle() * m_ArenaRadius;
        if (ShockwaveManager* waves = ShockwaveManager::Instance())
            waves->CreateWave({p.x, 0.0f, p.y}, false);
        co_await Wait(m_Interval);
    }
}
