/*
 * Ties an object to the marker manager: Start registers its transform and OnRemove withdraws it by
 * the same pointer.
 */
#include "ui/markers/Target.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "ui/markers/ScreenMarkersManager.h"

namespace CustomPackages
{
void Target::Start()
{
    if (ScreenMarkersManager* manager = ScreenMarkersManager::Instance())
        manager->AddTarget(&transform());
    else
        Log::Warning("Target \"" + gameObject().name() + "\": the scene has no ScreenMarkersManager; no marker");
}

void Target::OnRemove()
{
    // Without a manager there is nothing to withdraw, so this stays silent.
    if (ScreenMarkersManager* manager = ScreenMarkersManager::Instance())
        manager->RemoveTarget(&transform());
}
} // namespace CustomPackages
