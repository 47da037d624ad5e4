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

// The shape of the titan's body, in the normal titan's units: each kind's m_Scale multiplies every
// length. Points are in the space of the part that carries them (+z towards the arena, +x the titan's
// right); the left side mirrors the right.
struct TitanProportionsTuning
{
    // The joints: the hips under the body's origin, the right shoulder and the neck on the torso.
    Vector3 m_Hips{0.0f, -4.0f, 0.0f};
    Vector3 m_Shoulder{12.5f, 27.0f, 1.0f};
    Vector3 m_Neck{0.0f, 28.5f, 1.5f};
    float m_UpperArmLength = 23.5f;
    float m_ForearmLength = 26.0f;

    // The arm: thick at the shoulder, a bulging biceps, a round elbow, tapering to the wrist.
    float m_UpperArmRadius = 2.6f;
    float m_BicepsRadius = 3.2f;
    float m_ElbowRadius = 2.4f;
    float m_ForearmRadius = 1.9f;
    float m_WristRadius = 1.3f;

    // Below the chest the body narrows into the deep (from m_BellyTopRadius to m_BellyRadius), so no
    // cut-off end shows past the arena's edge; a belt darkened to m_BeltShade rings its top.
    float m_BellyRadius = 8.0f;
    float m_BellyTopRadius = 9.2f;
    float m_BellyLength = 44.0f;
    Vector3 m_BellyCentre{0.0f, -34.0f, -2.0f};
    float m_BeltRadius = 9.6f;
    float m_BeltHeight = 2.2f;
    Vector3 m_BeltCentre{0.0f, 6.0f, -2.0f};
    float m_BeltShade = 0.8f;

    // Heavy shoulders over a broad chest, a plate darkened to m_ChestPlateShade on its front.
    Vector3 m_ChestSize{21.0f, 20.0f, 12.0f};
    Vector3 m_ChestCentre{0.0f, 18.0f, 0.0f};
    float m_ShoulderRadius = 6.2f;
    Vector3 m_ShoulderCentre{11.5f, 25.5f, 0.5f};
    Vector3 m_ChestPlateSize{15.0f, 5.0f, 1.5f};
    Vector3 m_ChestPlateCentre{0.0f, 20.0f, 6.2f};
    float m_ChestPlateShade = 0.85f;

    // The head, from the neck.
    float m_HeadRadius = 7.0f;
    Vector3 m_HeadCentre{0.0f, 7.0f, 0.0f};
    Vector3 m_NoseSize{1.8f, 2.6f, 2.0f};
    Vector3 m_NoseCentre{0.0f, 6.6f, 6.8f};
    Vector3 m_BrowSize{11.0f, 1.8f, 3.0f};
    Vector3 m_BrowCentre{0.0f, 10.6f, 5.4f};
    float m_EyeRadius = 1.9f;
    Vector3 m_EyeCentre{2.9f, 8.2f, 5.5f}; // the right eye
    Vector3 m_MouthCentre{0.0f, 3.5f, 6.2f};

    template <class V>
    void Fields(V& _V)
    {
        _V("m_Hips", m_Hips);
        _V("m_Shoulder", m_Shoulder);
        _V("m_Neck", m_Neck);
        _V("m_UpperArmLength", m_UpperArmLength);
        _V("m_ForearmLength", m_ForearmLength);
        _V("m_UpperArmRadius", m_UpperArmRadius);
        _V("m_BicepsRadius", m_BicepsRadius);
        _V("m_ElbowRadius", m_ElbowRadius);
        _V("m_ForearmRadius", m_ForearmRadius);
        _V("m_WristRadius", m_WristRadius);
        _V("m_BellyRadius", m_BellyRadius);
        _V("m_BellyTopRadius", m_BellyTopRadius);
        _V("m_BellyLength", m_BellyLength);
        _V("m_BellyCentre", m_BellyCentre);
        _V("m_BeltRadius", m_BeltRadius);
        _V("m_BeltHeight", m_BeltHeight);
        _V("m_BeltCentre", m_BeltCentre);
        _V("m_BeltShade", m_BeltShade);
        _V("m_ChestSize", m_ChestSize);
        _V("m_ChestCentre", m_ChestCentre);
        _V("m_ShoulderRadius", m_ShoulderRadius);
        _V("m_ShoulderCentre", m_ShoulderCentre);
        _V("m_ChestPlateSize", m_ChestPlateSize);
        _V("m_ChestPlateCentre", m_ChestPlateCentre);
        _V("m_ChestPlateShade", m_ChestPlateShade);
        _V("m_HeadRadius", m_HeadRadius);
        _V("m_HeadCentre", m_HeadCentre);
        _V("m_NoseSize", m_NoseSize);
        _V("m_NoseCentre", m_NoseCentre);
        _V("m_BrowSize", m_BrowSize);
        _V("m_BrowCentre", m_BrowCentre);
        _V("m_EyeRadius", m_EyeRadius);
        _V("m_EyeCentre", m_EyeCentre);
        _V("m_MouthCentre", m_MouthCentre);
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
    // Both kinds share one shape, each at its own scale.
    TitanProportionsTuning m_Proportions;

    // Desaturated stone, darker than the arena.
    Color m_StoneColor = Color::FromBytes(138, 130, 132);
    Color m_DarkStoneColor = Color::FromBytes(104, 96, 102);
    // How far the stone's shade wanders from facet to facet and blotch to blotch (0: flat paint).
    float m_StoneVariation = 0.14f;
    Color m_EyeColor = Color::FromBytes(246, 242, 226);
    Color m_PupilColor = Color::FromBytes(30, 24, 34);
    Color m_MouthColor = Color::FromBytes(70, 34, 42);
    Color m_TeethColor = Color::FromBytes(240, 232, 210);

    // The smash object.
    float m_SmashRaiseDuration = 1.8f;
    float m_SmashDuration = 0.35f;
    float m_SmashHandTargetOffset = 0.0f;
    // The floor warning: a red ring, and its colour.
    float m_WarningRadius = 7.0f;
    Color m_WarningColor = Color::FromBytes(250, 70, 40);

    // Slower than a meteor: a rock's shadow gives time to step aside.
    FallingTuning m_Rock{10.0f};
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
        _V("m_Proportions", m_Proportions);
        _V("m_StoneColor", m_StoneColor);
        _V("m_DarkStoneColor", m_DarkStoneColor);
        _V("m_StoneVariation", m_StoneVariation);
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
// The same, read once a run: the titan's templates and the hazards share it, and its problems are logged once.
const TitanTuning& LoadedTitanTuning();
