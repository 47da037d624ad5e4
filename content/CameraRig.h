#pragma once
#include "engine/core/Template.h"

class GameObject;
class World;

// The gameplay camera of the game scene: the camera, its poses for each phase (MainCamera), the two
// coin bursts it carries, and the sun.
GameObject& BuildCameraRig(World& _World);

// One reward coin: a chunky gold disc with a darker rim.
Template CoinTemplate();
