/*
 * Ends a shot exactly once, whichever comes first of fuse, phase change or contact. These paths
 * meet in End, which spawns the effect it is given and destroys the object.
 */
#include "characters/Bullet.h"

#include "characters/Character.h"
#include "core/FSMManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsTypes.h"

void Bullet::Awake() { FSMManager::onGamePhaseChanged.Add(this, &Bullet::OnGamePhaseChanged); }

// The static event outlives the bullet, so the handler must go with it.
void Bullet::OnDestroy() { FSMManager::onGamePhaseChanged.Remove(this, &Bullet::OnGamePhaseChanged); }

void Bullet::OnGamePhaseChanged(GamePhase /*_OldPhase*/, GamePhase _NewPhase)
{
    if (_NewPhase == GamePhase::TRANSITION)
        Explode();
}

void Bullet::Throw(Vector3 /*_Direction*/, Character* /*_Owner*/) { StartSequence(FuseSequence()); }

Sequence Bullet::FuseSequence()
{
    co_await Wait(c_LifeTime);
    Explode();
}

void Bullet::OnCollisionEnter(const Collision& _Collision)
{
    if (!_Collision.gameObject)
        return;
    // Tested before the layers, so a character lying on the Shield layer still gets the hit
    // effect.
    if (_Collision.gameObject->GetComponent<Character>())
    {
        End(m_HitEffect);
        return;
    }
    static const int bulletLayer = LayerMask::NameToLayer("Bullet");
    static const int shieldLayer = LayerMask::NameToLayer("Shield");
    const int layer = _Collision.gameObject->layer();
    if (layer == bulletLayer || layer == shieldLayer)
        Explode();
}

void Bullet::Explode() { End(m_DoubleHitEffect); }

void Bullet::End(const Template& _Effect)
{
    if (m_IsOver)
        return;
    // Set before the destruction, so a later call in the same frame returns above.
    m_IsOver = true;
    if (_Effect)
        Instantiate(_Effect, transform().position(), Quaternion::identity());
    Destroy(gameObject());
}
