#pragma once
#include "engine/core/Template.h"

class GameObject;
class World;

// The gameplay camera of the game scene: the camera, its poses for each phase (MainCamera), the two
// coin bursts it carries, and the sun.
GameObject& BuildCameraRig(World& _World);

// The arena's sun: a directional light, warm from the upper left, as every scene of the arena is lit.
GameObject& BuildSun(World& _World);

// One reward coin: a chunky gold disc with a darker rim.
Template CoinTemplate();
