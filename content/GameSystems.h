#pragma once

class World;

// Adds the engine services every game scene runs on (input, interface, physics, navigation) to a world,
// once, and gives the blob shadows their ground query: a ray down on the shadow's world's physics.
// The window adds its renderer on top.
void InstallGameSystems(World& _World);
