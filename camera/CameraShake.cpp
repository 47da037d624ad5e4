/*
 * Turns a fading shake strength, or a trailing follow point, into an offset of the camera's
 * position. The system calls Lift as a frame begins and Lay after its updates, so Lay reads a rest
 * pose free of the last offset. It holds a single shake: the one that woke last replaces an
 * earlier one.
 */
#include "camera/CameraShake.h"

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

void CameraShake::Awake()
{
    CameraShakeSystem* system = world().GetSystem<CameraShakeSystem>();
    if (!system)
        system = &world().AddSystem<CameraShakeSystem>();
    system->Track(*this);
}

void CameraShake::Kick(float _Strength)
{
    if (!m_Gentle)
        m_Strength = std::max(m_Strength, Mathf::Clamp01(_Strength));
}

void CameraShake::SetGentle(bool _Gentle)
{
    if (_Gentle == m_Gentle)
        return;
    m_Gentle = _Gentle;
    m_Strength = 0.0f;
    // Makes the next gentle frame start from the camera's own pose instead of a stale follow
    // point.
    m_Following = false;
}

void CameraShake::Lay()
{
    Transform& t = transform();
    const float dt = Time::paused() ? 0.0f : Time::unscaledDeltaTime();
    m_Clock += dt;
    // A full blow fades out in about 0.45 seconds (1 / 2.2).
    m_Strength = std::max(m_Strength - c_Decay * dt, 0.0f);
    m_Rest = t.position();
    if (m_Gentle)
    {
        if (!m_Following || (m_Follow - m_Rest).magnitude() > c_GentleSnap)
            m_Follow = m_Rest;
        m_Following = true;
        // The exponential keeps the trailing independent of the frame rate: 0.2 seconds close
        // about 63% of the gap, in one frame or in many. While paused, dt is 0 and the follow
        // point stays.
        m_Follow = Vector3::Lerp(m_Follow, m_Rest, 1.0f - std::exp(-dt / c_GentleLag));
        m_Applied = m_Follow - m_Rest;
    }
    else if (m_Strength > 0.0f)
    {
        // Squared, so a strong blow jolts and a faint one barely stirs; two waves a side so it never
        // repeats visibly.
        const float amplitude = c_MaxOffset * m_Strength * m_Strength;
        const float w = 2.0f * Mathf::PI * c_Frequency * m_Clock;
        const float x = std::sin(w) * 0.7f + std::sin(w * 1.73f + 1.1f) * 0.3f;
        const float y = std::sin(w * 1.31f + 2.3f) * 0.7f + std::sin(w * 2.17f + 0.4f) * 0.3f;
        m_Applied = (t.right() * x + t.up() * y) * amplitude;
    }
    else
    {
        m_Applied = Vector3::zero();
        return;
    }
    m_Laid = true;
    t.SetPosition(m_Rest + m_Applied);
}

void CameraShake::Lift()
{
    // Back to the very pose the camera had, not to a sum that rounds differently.
    if (!m_Laid)
        return;
    transform().SetPosition(m_Rest);
    m_Laid = false;
    m_Applied = Vector3::zero();
}

void CameraShakeSystem::OnFrameBegin()
{
    if (CameraShake* shake = m_Shake.get())
        shake->Lift();
}

void CameraShakeSystem::OnAfterUpdate()
{
    if (CameraShake* shake = m_Shake.get())
        if (shake->gameObject().activeInHierarchy())
            shake->Lay();
}
