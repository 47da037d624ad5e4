#pragma once
#include <cstdint>

// The titan's two arms.
enum class Arm : int32_t
{
    RIGHT = 0,
    LEFT = 1,
};

// The normal titan attacks whenever it is free; the colossal one rises before and sits after each attack.
enum class TitanType : int32_t
{
    NORMAL = 0,
    COLOSSAL = 1,
};

// Tags of the titan's arm colliders: a "Death" arm kills the user's character on contact, an "Arm" arm
// is sweeping and can be jumped. The arm colliders are triggers: the characters look for arms among the
// triggers alone.
inline constexpr const char* c_DeathTag = "Death";
inline constexpr const char* c_ArmTag = "Arm";
