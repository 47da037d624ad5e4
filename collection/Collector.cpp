/*
 * Searches the entity map around its owner while the service plays and sends the pick-ups it finds
 * flying to itself. The count rises only later, when a flight ends and the pick-up calls
 * OnCollectibleTouched, so a found pick-up is not yet an earned one. Dropping goes the other way:
 * copies of the template are spawned at the collector, and the counted form also throws them.
 */
#include "collection/Collector.h"

#include "collection/Collectible.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/overlay/Gizmos.h"

#include <sstream>
#include <string>

namespace
{
std::string Format(float _Value)
{
    std::ostringstream out;
    out << _Value;
    return out.str();
}
} // namespace

void Collector::Awake()
{
    Service::Awake();
    m_MapManager = BrindlePackages::Tech::MapManager::Instance();
    m_SearchBuffer.reserve(16);
    // FindEntities takes the squared radius, worked out once here, so a later change of
    // m_CollectRadius does not alter the search. Squaring also hides the sign (-1 becomes 1), so
    // PlayLoop tests the plain radius.
    m_SqrCollectRadius = m_CollectRadius * m_CollectRadius;
    if (m_CollectRadius <= 0.0f)
        Log::Error("Collector on \"" + gameObject().name() + "\": m_CollectRadius is " + Format(m_CollectRadius) +
                   ", nothing will be picked");
    if (m_MaxCollectibleCount <= 0)
        Log::Error("Collector on \"" + gameObject().name() + "\": m_MaxCollectibleCount is " +
                   std::to_string(m_MaxCollectibleCount) + ", the progress reads full from the start");
}

void Collector::Init()
{
    Service::Init();
    m_CollectibleCount = 0;
}

void Collector::Play()
{
    Service::Play();
    m_CollectTime = Time::time();
}

void Collector::PlayLoop()
{
    if (Time::time() - m_CollectTime <= c_CheckRate)
        return;
    // Restarts from now instead of adding c_CheckRate, so a long frame brings one search and not
    // several. Stamped before the checks below, it also holds the missing-layer log to the same
    // pace.
    m_CollectTime = Time::time();
    if (!m_MapManager || m_CollectRadius <= 0.0f)
        return;
    const int layer = LayerMask::NameToLayer("Collectible");
    if (layer < 0)
    {
        Log::Error("Collector on \"" + gameObject().name() + "\": there is no physics layer named \"Collectible\"");
        return;
    }
    m_MapManager->FindEntities(transform().position(), m_SqrCollectRadius, m_SearchBuffer, layer);
    // Pick runs the first step of the flight at once but waits a frame before reporting, so the
    // count does not change inside this loop.
    for (GameObject* found : m_SearchBuffer)
        if (Collectible* collectible = found->GetComponent<Collectible>())
            if (collectible->IsPickable())
                collectible->Pick(*this);
}

void Collector::OnCollectibleTouched()
{
    ++m_CollectibleCount;
    if (m_CollectEffect)
        if (GameObject* effect = Instantiate(m_CollectEffect))
            effect->transform().SetPosition(transform().position());
    if (!onCollectibleEarned.Empty())
        onCollectibleEarned.Raise(m_CollectibleCount);
}

float Collector::GetCollectibleProgression() const
{
    // Reported on creation: with no positive goal any count is full.
    if (m_MaxCollectibleCount <= 0)
        return 1.0f;
    // The casts matter: 3 / 10 in integers would give 0, not 0.3. The count itself has no ceiling,
    // so 12 of 10 is clamped to 1.
    return Mathf::Clamp01(static_cast<float>(m_CollectibleCount) / static_cast<float>(m_MaxCollectibleCount));
}

GameObject* Collector::SpawnCollectible(bool _OwnRotation)
{
    const Vector3 position = transform().position();
    // The first form keeps the template's rotation and is moved into place afterwards; the second
    // drops that rotation for identity.
    GameObject* copy = _OwnRotation ? Instantiate(m_CollectiblePrefab)
                                    : Instantiate(m_CollectiblePrefab, position, Quaternion::identity());
    if (copy && _OwnRotation)
        copy->transform().SetPosition(position);
    return copy;
}

void Collector::DropCollectible()
{
    // Instantiate logs an empty template.
    SpawnCollectible(true);
}

void Collector::DropCollectible(int _Count)
{
    if (_Count < 0)
    {
        Log::Error("Collector on \"" + gameObject().name() + "\": DropCollectible of " + std::to_string(_Count) +
                   " pick-ups, none dropped");
        return;
    }
    const Vector3 position = transform().position();
    for (int i = 0; i < _Count; ++i)
    {
        GameObject* copy = SpawnCollectible(false);
        // One failed spawn ends the whole drop, as the remaining copies would come from the same
        // template.
        if (!copy)
            return;
        Collectible* collectible = copy->GetComponent<Collectible>();
        if (!collectible)
        {
            Log::Error("Collector on \"" + gameObject().name() + "\": m_CollectiblePrefab \"" +
                       m_CollectiblePrefab.name() + "\" builds no Collectible, it rests where it was dropped");
            continue;
        }
        collectible->Throw(position);
    }
}

void Collector::OnDrawGizmos()
{
    Gizmos::color = Color(0.0f, 0.0f, 1.0f);
    Gizmos::DrawWireSphere(transform().position(), m_CollectRadius);
}
