/*
 * Runs the fall as a repeatable cycle: StartFall lifts the object over its crash point, Update
 * lowers it until it passes LandingHeight, and Recycle ends the cycle. m_Landed links the cycles:
 * it stops further movement and tells OnEnable that the object is being reused.
 */
#include "titan/FallingObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "titan/TitanSpawn.h"

void FallingObject::Awake()
{
    CrashObject::Awake();
    StartFall();
}

void FallingObject::OnEnable()
{
    // A landed copy taken again from its pool falls anew on the point it is taken to.
    if (!m_Landed)
        return;
    // BeginLife must come first: it records the crash point from the current position, and
    // StartFall then lifts the object above that point.
    BeginLife();
    StartFall();
}

void FallingObject::StartFall()
{
    m_Landed = false;
    m_VerticalOffset = c_StartHeight;
    transform().SetPosition({m_CrashPoint.x, m_VerticalOffset, m_CrashPoint.z});
    m_RotAxis = Random::rotationUniform() * Vector3::forward();
    m_ShadowGrowthFactor = c_FirstShadowScale;
    ApplyShadowScale();
}

void FallingObject::ApplyShadowScale()
{
    if (m_Shadow)
        m_Shadow->transform().SetLocalScale(Vector3::one() * m_ShadowGrowthFactor);
}

void FallingObject::SpawnHitEffect(Vector3 _Ground)
{
    SpawnTitanCopy(m_HitEffect, _Ground, *this, "FallingObject", "m_HitEffect");
}

void FallingObject::Update()
{
    CrashObject::Update();
    if (m_Landed)
        return;
    if (m_ShadowGrowthFactor < 1.0f)
    {
        // From 0.001 in steps of 0.008, the scale passes 1 after 125 frames, at about 1.001.
        m_ShadowGrowthFactor += c_ShadowGrowthStep;
        ApplyShadowScale();
    }
    const float dt = Time::deltaTime();
    transform().SetPosition(transform().position() + Vector3::down() * (m_Speed * dt));
    transform().Rotate(m_RotAxis, m_RotSpeed * dt, Space::Self);

    const Vector3 position = transform().position();
    if (position.y < LandingHeight())
    {
        m_Landed = true;
        OnLanded({position.x, 0.0f, position.z});
        onLanded.Raise(*this, {position.x, 0.0f, position.z});
        // Last, because OnLanded and the listeners still use the object.
        Recycle(gameObject()); // destroyed unless it came from a pool
    }
}
