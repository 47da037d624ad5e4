#pragma once
#include "core/GamePhase.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/Vector.h"

class Character;
class Rigidbody;
class SphereCollider;

// A shot that goes off by itself: a second after its throw, when the match leaves the menu, or when it
// meets another shot or a shield. Hitting a character only leaves a hit effect.
class Bullet : public Behaviour
{
public:
    // Set by the template.
    Ref<Rigidbody> m_Rigidbody;
    Ref<SphereCollider> m_Collider;
    Template m_HitEffect;
    Template m_DoubleHitEffect;
    Ref<Character> m_Owner; // nothing assigns it yet

    static constexpr float c_LifeTime = 1.0f;

    // Starts the fuse; the direction and owner are not used yet.
    void Throw(Vector3 _Direction, Character* _Owner);

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnCollisionEnter(const Collision& _Collision) override;

private:
    // Kept for the day bullets fly.
    static constexpr float c_ThrowForce = 2000.0f;
    static constexpr float c_PlayerBonus = 1.25f;

    void OnGamePhaseChanged(GamePhase _OldPhase, GamePhase _NewPhase);
    Sequence FuseSequence();
    void Explode();
    // Spawns the effect and goes; a second contact in the same step spawns nothing more.
    void End(const Template& _Effect);

    bool m_IsOver = false;
};
