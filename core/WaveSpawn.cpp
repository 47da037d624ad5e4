/*
 * Answers the zero vector as the position of every wave spawn.
 */
#include "core/WaveSpawn.h"

Vector3 WaveSpawn::GetPosition() const { return Vector3::zero(); }
