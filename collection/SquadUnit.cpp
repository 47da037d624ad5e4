#include "collection/SquadUnit.h"

#include "collection/Squad.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

#include <cmath>

void SquadUnit::Init(Squad& _Squad, Transform& _Target)
{
    m_Squad = &_Squad;
    m_Target = &_Target;
    if (Renderer* renderer = m_Renderer.get())
        renderer->material()->SetColor(_Squad.GetColor());
    else
        Log::Error("SquadUnit on \"" + gameObject().name() + "\": m_Renderer is not set, the unit keeps its own colour");
    m_RandTimeOffset = Random::Range(0.0f, 1.0f);
    m_RSpeed = m_Speed + Random::Range(-m_Noise, m_Noise);
    // A unit initialised twice keeps its one entry.
    if (m_MapIndex < 0)
        RegisterMap();
}

void SquadUnit::Update()
{
    if (!m_IsPlaying)
        return;
    Transform* target = m_Target.get();
    Squad* squad = m_Squad.get();
    // The points live under their squad and go with it; a unit left behind stays where it is.
    if (!target || !squad)
        return;
    const float t = Time::time() + m_RandTimeOffset;
    const Vector3 wobble{std::cos(t) * m_Noise, 0.0f, std::sin(t) * m_Noise};
    const Vector3 goal = target->position() + wobble;
    const float weight = Mathf::Clamp01(Time::deltaTime() * m_RSpeed);
    transform().SetPosition(Vector3::Slerp(transform().position(), goal, weight));
    transform().SetRotation(Quaternion::Slerp(transform().rotation(), squad->transform().rotation(), weight));
    if (m_MapIndex >= 0)
        UpdateMap();
}

void SquadUnit::OnDestroy()
{
    // Destroyed before its Init: it never registered.
    if (m_MapIndex >= 0)
        UnregisterMap();
}
