#pragma once

class World;

// Adds the engine services every game scene runs on (input, interface, physics, navigation) to a world,
// once. The window adds its renderer on top.
void InstallGameSystems(World& _World);
