/*
 * Turns a landing into a hit effect and an uncharged wave; the rock is unfiled and its marker
 * removed even without a ShockwaveManager.
 */
#include "titan/Rock.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "titan/ShockwaveManager.h"

void Rock::OnLanded(Vector3 _Ground)
{
    SpawnHitEffect(_Ground);
    if (ShockwaveManager* waves = ShockwaveManager::Instance())
        waves->CreateWave(_Ground, false);
    else
        Log::Error("Rock on \"" + gameObject().name() + "\": the scene has no ShockwaveManager; no wave");
    RemoveCrashObject();
    RemoveScreenMarker();
}
