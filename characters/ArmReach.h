#pragma once
#include "engine/core/Vector.h"

class Collider;

// Where an arm's collider comes nearest to a point: on a capsule (a titan's forearm lying along the
// floor in a sweep, hand included) the nearest point of its core line, elsewhere the nearest point of
// its world box. A titan's forearm object sits at the elbow, tens of metres from the hand, so its
// position says little about how near the arm is.
Vector3 ArmReachPoint(const Collider& _Arm, Vector3 _From);
