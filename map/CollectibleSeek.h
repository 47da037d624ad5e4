#pragma once
#include "engine/core/Event.h"
#include "map/Seek.h"
#include "map/SeekTargets.h"

// Reports the nearest pick-up (on the "Collectible" layer) at every search.
class CollectibleSeek : public Seek
{
public:
    using OnCollectibleFound = Event<ICollectibleTarget*>;
    OnCollectibleFound onCollectibleFound;

protected:
    void Awake() override;
    void Init() override;
    void OnObjectFound(GameObject& _Object) override;
};
