#pragma once
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "map/MapManager.h"
#include "map/Service.h"

#include <vector>

class GameObject;

// Gathers the pick-ups around its owner while a match plays: every 0.1 s it picks every pick-up within
// its radius, and counts each one when its flight ends. It can also drop new pick-ups.
class Collector : public Service
{
public:
    using OnCollectibleEarned = Event<int>;
    // Raised with the new count each time a pick-up reaches the collector.
    OnCollectibleEarned onCollectibleEarned;

    static constexpr float c_CheckRate = 0.1f; // least time between two searches, seconds

    // Editor values.
    float m_CollectRadius = 1.0f;
    Template m_CollectiblePrefab; // must carry a Collectible
    Template m_CollectEffect;     // spawned on each pick-up earned; may be empty
    int m_MaxCollectibleCount = 10; // the count that fills the progress

    // Spawns one pick-up at the collector, resting there.
    void DropCollectible();
    // Spawns _Count pick-ups at the collector and throws each around it.
    void DropCollectible(int _Count);
    // Called by a pick-up when its flight ends.
    void OnCollectibleTouched();
    int GetCollectibleCount() const { return m_CollectibleCount; }
    // The count over m_MaxCollectibleCount, within [0, 1].
    float GetCollectibleProgression() const;

    void Play() override;

protected:
    void Awake() override;
    void Init() override;
    void PlayLoop() override;
    void OnDrawGizmos() override;

private:
    GameObject* SpawnCollectible(bool _OwnRotation);

    Ref<BrindlePackages::Tech::MapManager> m_MapManager;
    std::vector<GameObject*> m_SearchBuffer;
    float m_CollectTime = 0.0f;
    float m_SqrCollectRadius = 0.0f;
    int m_CollectibleCount = 0;
};
