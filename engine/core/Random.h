#pragma once
#include "engine/core/Quaternion.h"

#include <cstdint>

// The engine's one random generator (xoshiro128**), seedable so that a run can be repeated exactly.
class Random
{
public:
    static void InitState(uint32_t _Seed);
    // Both ends included.
    static float Range(float _Min, float _Max);
    // _Max excluded; answers _Min when _Max <= _Min.
    static int Range(int _Min, int _Max);
    // In [0, 1], both ends included.
    static float value();
    static Vector3 insideUnitSphere();
    static Vector2 insideUnitCircle();
    static Vector3 onUnitSphere();
    static Quaternion rotationUniform();
    static uint32_t NextUInt();

private:
    static uint32_t s_State[4];
};
