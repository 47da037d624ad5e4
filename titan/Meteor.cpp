/*
 * Enlarges the falling body once, lets it drop to the wave floor and turns the landing into a
 * sphere query that destroys the tiles found.
 */
#include "titan/Meteor.h"

#include "core/Constants.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/overlay/Gizmos.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "terrain/Tile.h"

void Meteor::Awake()
{
    FallingObject::Awake();
    // Awake is the place for this: in StartFall, a pooled copy would double again with each fall.
    transform().SetLocalScale(transform().localScale() * m_ScaleFactor);
    ApplyShadowScale();
}

float Meteor::LandingHeight() const { return Constants::c_WaveFloorY; }

void Meteor::OnLanded(Vector3 _Ground)
{
    SpawnHitEffect(_Ground);
    RemoveCrashObject();
    RemoveScreenMarker();
    Explode();
}

void Meteor::Explode()
{
    m_Overlaps.clear();
    // The query wants a bit mask, not a layer number: layer 3 becomes 8.
    Physics::OverlapSphere(transform().position(), m_ExplosionRadius, 1 << LayerMask::NameToLayer("Tile"), m_Overlaps);
    for (Collider* collider : m_Overlaps)
        if (collider)
            if (Tile* tile = collider->gameObject().GetComponent<Tile>())
                tile->Destruct();
}

void Meteor::OnDrawGizmos()
{
    Gizmos::color = Color::red();
    Gizmos::DrawWireSphere(transform().position(), m_ExplosionRadius);
}
