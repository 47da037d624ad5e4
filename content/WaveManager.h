#pragma once

class ShockwaveManager;
class World;

// The scene's wave manager, with the wave dust as its impact effect.
ShockwaveManager& BuildShockwaveManager(World& _World);
