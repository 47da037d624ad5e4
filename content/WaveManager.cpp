/*
 * Every call creates a new object with its own shockwave manager, which gets its dust template
 * before the reference is returned.
 */
#include "content/WaveManager.h"

#include "content/HazardTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "titan/ShockwaveManager.h"

ShockwaveManager& BuildShockwaveManager(World& _World)
{
    ShockwaveManager& manager = _World.CreateGameObject("ShockwaveManager").AddComponent<ShockwaveManager>();
    manager.m_WaveParticle = WaveDustTemplate();
    return manager;
}
