#pragma once
#include "content/EffectTuning.h"
#include "engine/core/Color.h"
#include "engine/core/Vector.h"

#include <string>

// The designer's values of the titan and its hazards, in assets/tuning/titan.json. Lengths in world
// units, durations in seconds, angles in degrees, blend weights from 0 to 100.

// One kind of titan: where it stands, how big it is and how its attacks look.
struct TitanBodyTuning
{
    // The titan's root stands this far past the arena's centre along +z and faces -z; its smashes
    // aim at points that far in front of it.
    float m_Distance = 35.0f;
    // Every length of the body is this many times the normal titan's.
    float m_Scale = 1.9f;
    // The torso stands this far in front of the root (towards the arena; negative: behind it), so the
    // giant looms over the far edge while its aim still counts from the root.
    float m_BodyForward = -6.0f;
    // A sitting titan (the colossal one at rest) sinks this much and leans back; 0 stands.
    float m_SeatDrop = 0.0f;

    // The sweep: the forearm lies flat at this height (its colliders span it +- m_ArmColliderRadius),
    // the elbow swings from m_SweepStartAngle on its own side to m_SweepEndAngle across, and the clip
    // lasts m_SwipeDuration, inside the 5 s of the swipe object.
    float m_SweepHeight = 0.75f;
    float m_ArmColliderRadius = 0.45f;
    float m_SweepStartAngle = 10.0f;
    float m_SweepEndAngle = -70.0f;
    float m_SwipeDuration = 4.8f;

    float m_RiseTime = 1.2f;
    float m_SitTime = 1.4f;
    // Where the smash object stops: the fist's knuckles, held 6 behind it along the arm, then meet the floor.
    float m_CrashPointYOffset = 3.3f;
    Vector2 m_PoleXOffsets{49.0f, 65.0f};

    float m_MouthAngryValue = 100.0f;
    float m_UpTeethAngryValue = 100.0f;
    float m_DownTeethAngryValue = 100.0f;

    template <class V>
    void Fields(V& _V)
    {
        _V("m_Distance", m_Distance);
        _V("m_Scale", m_Scale);
        _V("m_BodyForward", m_BodyForward);
        _V("m_SeatDrop", m_SeatDrop);
        _V("m_SweepHeight", m_SweepHeight);
        _V("m_ArmColliderRadius", m_ArmColliderRadius);
        _V("m_SweepStartAngle", m_SweepStartAngle);
        _V("m_SweepEndAngle", m_SweepEndAngle);
        _V("m_SwipeDuration", m_SwipeDuration);
        _V("m_RiseTime", m_RiseTime);
        _V("m_SitTime", m_SitTime);
        _V("m_CrashPointYOffset", m_CrashPointYOffset);
        _V("m_PoleXOffsets", m_PoleXOffsets);
        _V("m_MouthAngryValue", m_MouthAngryValue);
        _V("m_UpTeethAngryValue", m_UpTeethAngryValue);
        _V("m_DownTeethAngryValue", m_DownTeethAngryValue);
    }
};

// A falling hazard.
struct FallingTuning
{
    float m_Speed = 24.0f;    // units per second
    float m_RotSpeed = 120.0f; // degrees per second
    float m_Size = 2.2f;      // across
    float m_ShadowRadius = 1.6f;

    template <class V>
    void Fields(V& _V)
    {
        _V("m_Speed", m_Speed);
        _V("m_RotSpeed", m_RotSpeed);
        _V("m_Size", m_Size);
        _V("m_ShadowRadius", m_ShadowRadius);
    }
};

struct TitanTuning
{
    TitanBodyTuning m_Normal;
    TitanBodyTuning m_Colossal = Colossal();

    // Desaturated stone, darker than the arena.
    Color m_StoneColor = Color::FromBytes(138, 130, 132);
    Color m_DarkStoneColor = Color::FromBytes(104, 96, 102);
    Color m_EyeColor = Color::FromBytes(246, 242, 226);
    Color m_PupilColor = Color::FromBytes(30, 24, 34);
    Color m_MouthColor = Color::FromBytes(70, 34, 42);
    Color m_TeethColor = Color::FromBytes(240, 232, 210);

    // The smash object.
    float m_SmashRaiseDuration = 0.9f;
    float m_SmashDuration = 0.35f;
    float m_SmashHandTargetOffset = 0.0f;
    // The floor warning: a red ring, and its colour.
    float m_WarningRadius = 7.0f;
    Color m_WarningColor = Color::FromBytes(250, 70, 40);

    FallingTuning m_Rock;
    FallingTuning m_Meteor = Meteor();
    float m_MeteorExplosionRadius = 3.5f;
    Color m_RockColor = Color::FromBytes(120, 110, 112);
    Color m_MeteorColor = Color::FromBytes(200, 80, 40);
    // The dust, fire and chips of the hits, the meteor's trail and the swipe's dust.
    EffectsTuning m_Effects;

    template <class V>
    void Fields(V& _V)
    {
        _V("m_Normal", m_Normal);
        _V("m_Colossal", m_Colossal);
        _V("m_StoneColor", m_StoneColor);
        _V("m_DarkStoneColor", m_DarkStoneColor);
        _V("m_EyeColor", m_EyeColor);
        _V("m_PupilColor", m_PupilColor);
        _V("m_MouthColor", m_MouthColor);
        _V("m_TeethColor", m_TeethColor);
        _V("m_SmashRaiseDuration", m_SmashRaiseDuration);
        _V("m_SmashDuration", m_SmashDuration);
        _V("m_SmashHandTargetOffset", m_SmashHandTargetOffset);
        _V("m_WarningRadius", m_WarningRadius);
        _V("m_WarningColor", m_WarningColor);
        _V("m_Rock", m_Rock);
        _V("m_Meteor", m_Meteor);
        _V("m_MeteorExplosionRadius", m_MeteorExplosionRadius);
        _V("m_RockColor", m_RockColor);
        _V("m_MeteorColor", m_MeteorColor);
        _V("m_Effects", m_Effects);
    }

    // Puts every value that would break the titan or a hazard back to its built-in value, logging the
    // file, the field, the value found and the value kept.
    void Validate(const std::string& _File);

private:
    static TitanBodyTuning Colossal();
    static FallingTuning Meteor();
};

// The tuning file's name under assets/tuning.
inline constexpr const char* c_TitanTuningFile = "titan.json";

// Reads and checks assets/tuning/titan.json; every problem is logged and the built-in value kept.
TitanTuning LoadTitanTuning();
