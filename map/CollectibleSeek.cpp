#include "map/CollectibleSeek.h"

#include "engine/core/GameObject.h"

void CollectibleSeek::Awake()
{
    Seek::Awake();
    // Set here too, so that a seeker created after the main menu does not search the default layer.
    SetLayer("Collectible");
}

void CollectibleSeek::Init()
{
    Seek::Init();
    SetLayer("Collectible");
}

void CollectibleSeek::OnObjectFound(GameObject& _Object)
{
    if (ICollectibleTarget* collectible = _Object.GetComponent<ICollectibleTarget>())
        if (!onCollectibleFound.Empty())
            onCollectibleFound.Raise(collectible);
}
