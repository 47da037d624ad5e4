#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "map/MappedObject.h"

class Squad;

// A follower of a squad: drifts towards its target point with a small circular wobble and turns with
// the squad, while the squad plays. It stands in the entity map from its Init until it is destroyed.
class SquadUnit : public BrindlePackages::Tech::MappedObject
{
public:
    // Editor values.
    float m_Speed = 1.0f; // base follow rate, per second
    float m_Noise = 0.0f; // wobble radius and spread of the follow rate
    Ref<Renderer> m_Renderer; // tinted with the squad's colour

    void Init(Squad& _Squad, Transform& _Target);
    void Play() { m_IsPlaying = true; }
    void Stop() { m_IsPlaying = false; }
    void SetTarget(Transform& _Target) { m_Target = &_Target; }

    bool isPlaying() const { return m_IsPlaying; }
    Transform* target() const { return m_Target.get(); }
    float followRate() const { return m_RSpeed; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    bool m_IsPlaying = false;
    float m_RSpeed = 0.0f;
    float m_RandTimeOffset = 0.0f;
    Ref<Squad> m_Squad;
    Ref<Transform> m_Target;
};
