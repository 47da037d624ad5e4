/*
 * Returns the world origin wherever the spawner stands, until a shape overrides it.
 */
#include "match/WaveSpawn.h"

Vector3 WaveSpawn::GetPosition() const { return Vector3::zero(); }
