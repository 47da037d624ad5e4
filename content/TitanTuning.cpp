/*
 * Guards the titan's tuning values: it starts from built-in numbers, lets a tuning file change
 * them, then checks the result before anything else reads it. The checks come in two layers, a
 * range for a single number and then relations between numbers that can each be in range and still
 * clash. A broken relation is reported with the offending values, and the fields involved go back
 * to their built-in values together. Validate edits the tuning in place, so it has to run after
 * loading and before use.
 */
#include "content/TitanTuning.h"

#include "content/TuningCheck.h"
#include "engine/assets/Tuning.h"

namespace
{
// Gives TitanTuning::Validate, which is outside Checker, the same number format. Inside Checker
// the name Describe finds the inherited TuningCheck::Describe first, not this function.
std::string Describe(float _Value) { return TuningCheck::Describe(_Value); }

// The titan's checks add the body's rules to the common ones.
class Checker : public TuningCheck
{
public:
    using TuningCheck::TuningCheck;

    // Checks one kind's body against that kind's own built-in values. The method is const because
    // it changes only the caller's _Body, through the reference. _Kind is the field's name in
    // TitanTuning, such as "m_Normal", and prefixes each reported name.
    void Body(const std::string& _Kind, TitanBodyTuning& _Body, const TitanBodyTuning& _BuiltIn) const
    {
        const TitanBodyTuning& d = _BuiltIn;
        // The single ranges come first, so the relations further down judge numbers that have
        // already been through Range.
        Range(_Kind + ".m_Distance", _Body.m_Distance, d.m_Distance, 20.0f, 150.0f);
        Range(_Kind + ".m_Scale", _Body.m_Scale, d.m_Scale, 0.5f, 3.0f);
        Range(_Kind + ".m_BodyForward", _Body.m_BodyForward, d.m_BodyForward, -60.0f, 60.0f);
        Range(_Kind + ".m_SeatDrop", _Body.m_SeatDrop, d.m_SeatDrop, 0.0f, 30.0f);
        // Under a jumping character and above the floor: the arm must be jumpable and still touch.
        Range(_Kind + ".m_SweepHeight", _Body.m_SweepHeight, d.m_SweepHeight, 0.2f, 1.5f);
        Range(_Kind + ".m_ArmColliderRadius", _Body.m_ArmColliderRadius, d.m_ArmColliderRadius, 0.1f, 1.0f);
        // Both angles share one range, which says nothing of their order: 10 and 70 each fit, yet
        // the sweep would run backwards. The relation below catches that.
        Range(_Kind + ".m_SweepStartAngle", _Body.m_SweepStartAngle, d.m_SweepStartAngle, -80.0f, 80.0f);
        Range(_Kind + ".m_SweepEndAngle", _Body.m_SweepEndAngle, d.m_SweepEndAngle, -80.0f, 80.0f);
        // The swipe object ends the pattern 5 s after it appears: the sweep must be over by then.
        Range(_Kind + ".m_SwipeDuration", _Body.m_SwipeDuration, d.m_SwipeDuration, 1.0f, 5.0f);
        Range(_Kind + ".m_RiseTime", _Body.m_RiseTime, d.m_RiseTime, 0.1f, 10.0f);
        Range(_Kind + ".m_SitTime", _Body.m_SitTime, d.m_SitTime, 0.1f, 10.0f);
        Range(_Kind + ".m_CrashPointYOffset", _Body.m_CrashPointYOffset, d.m_CrashPointYOffset, -5.0f, 5.0f);
        Range(_Kind + ".m_PoleXOffsets.x", _Body.m_PoleXOffsets.x, d.m_PoleXOffsets.x, 0.0f, 200.0f);
        Range(_Kind + ".m_PoleXOffsets.y", _Body.m_PoleXOffsets.y, d.m_PoleXOffsets.y, 0.0f, 200.0f);
        Range(_Kind + ".m_MouthAngryValue", _Body.m_MouthAngryValue, d.m_MouthAngryValue, 0.0f, 100.0f);
        Range(_Kind + ".m_UpTeethAngryValue", _Body.m_UpTeethAngryValue, d.m_UpTeethAngryValue, 0.0f, 100.0f);
        Range(_Kind + ".m_DownTeethAngryValue", _Body.m_DownTeethAngryValue, d.m_DownTeethAngryValue, 0.0f, 100.0f);
        // A sweep that does not go from its own side across runs the wrong way, or not at all.
        if (_Body.m_SweepStartAngle - _Body.m_SweepEndAngle < 20.0f)
        {
            // Report before resetting, or the message would show the built-in values instead of
            // the rejected ones.
            Relation(_Kind + ".m_SweepStartAngle must exceed " + _Kind + ".m_SweepEndAngle by 20 or more",
                     Describe(_Body.m_SweepStartAngle) + " and " + Describe(_Body.m_SweepEndAngle));
            // Both angles are reset, since one alone may not mend the pair. With built-in angles
            // of 20 and -75, a file giving -70 and 10 would still span only 20 - 10 = 10 degrees
            // if just the start were restored.
            _Body.m_SweepStartAngle = d.m_SweepStartAngle;
            _Body.m_SweepEndAngle = d.m_SweepEndAngle;
        }
        // The margin is 0.05, not merely above zero: a height of 0.54 over a radius of 0.5 leaves
        // 0.04 and is rejected. The ranges alone would let a height of 0.2 meet a radius of 1.
        if (_Body.m_SweepHeight - _Body.m_ArmColliderRadius < 0.05f)
        {
            Relation(_Kind + ".m_SweepHeight must exceed " + _Kind + ".m_ArmColliderRadius, or the arm digs into the floor",
                     Describe(_Body.m_SweepHeight) + " and " + Describe(_Body.m_ArmColliderRadius));
            _Body.m_SweepHeight = d.m_SweepHeight;
            _Body.m_ArmColliderRadius = d.m_ArmColliderRadius;
        }
    }

    // A point of the body, in the part's space: each coordinate within _Reach of its origin.
    void Point(const std::string& _Field, Vector3& _Value, Vector3 _BuiltIn, float _Reach = 100.0f) const
    {
        // _Reach bounds each axis on its own, so the allowed space is a cube, not a sphere. The
        // calls in Proportions all use the default of 100.
        Range(_Field + ".x", _Value.x, _BuiltIn.x, -_Reach, _Reach);
        Range(_Field + ".y", _Value.y, _BuiltIn.y, -_Reach, _Reach);
        Range(_Field + ".z", _Value.z, _BuiltIn.z, -_Reach, _Reach);
    }

    // A length, a radius or a box's sides: above 0.
    void Length(const std::string& _Field, float& _Value, float _BuiltIn) const
    {
        // The last argument leaves the lower bound itself out, so a length of exactly 0 is not
        // accepted.
        Range(_Field, _Value, _BuiltIn, 0.0f, 100.0f, false);
    }

    void Size(const std::string& _Field, Vector3& _Value, Vector3 _BuiltIn) const
    {
        Length(_Field + ".x", _Value.x, _BuiltIn.x);
        Length(_Field + ".y", _Value.y, _BuiltIn.y);
        Length(_Field + ".z", _Value.z, _BuiltIn.z);
    }

    // Runs once per tuning, not once per kind, because both kinds share the one m_Proportions.
    // Hence the fixed name prefix.
    void Proportions(TitanProportionsTuning& _P, const TitanProportionsTuning& _BuiltIn) const
    {
        const TitanProportionsTuning& d = _BuiltIn;
        const std::string k = "m_Proportions.";
        Point(k + "m_Hips", _P.m_Hips, d.m_Hips);
        Point(k + "m_Shoulder", _P.m_Shoulder, d.m_Shoulder);
        Point(k + "m_Neck", _P.m_Neck, d.m_Neck);
        Length(k + "m_UpperArmLength", _P.m_UpperArmLength, d.m_UpperArmLength);
        Length(k + "m_ForearmLength", _P.m_ForearmLength, d.m_ForearmLength);
        Length(k + "m_UpperArmRadius", _P.m_UpperArmRadius, d.m_UpperArmRadius);
        Length(k + "m_BicepsRadius", _P.m_BicepsRadius, d.m_BicepsRadius);
        Length(k + "m_ElbowRadius", _P.m_ElbowRadius, d.m_ElbowRadius);
        Length(k + "m_ForearmRadius", _P.m_ForearmRadius, d.m_ForearmRadius);
        Length(k + "m_WristRadius", _P.m_WristRadius, d.m_WristRadius);
        Length(k + "m_BellyRadius", _P.m_BellyRadius, d.m_BellyRadius);
        Length(k + "m_BellyTopRadius", _P.m_BellyTopRadius, d.m_BellyTopRadius);
        Length(k + "m_BellyLength", _P.m_BellyLength, d.m_BellyLength);
        Point(k + "m_BellyCentre", _P.m_BellyCentre, d.m_BellyCentre);
        Length(k + "m_BeltRadius", _P.m_BeltRadius, d.m_BeltRadius);
        Length(k + "m_BeltHeight", _P.m_BeltHeight, d.m_BeltHeight);
        Point(k + "m_BeltCentre", _P.m_BeltCentre, d.m_BeltCentre);
        Range(k + "m_BeltShade", _P.m_BeltShade, d.m_BeltShade, 0.0f, 1.0f);
        Size(k + "m_ChestSize", _P.m_ChestSize, d.m_ChestSize);
        Point(k + "m_ChestCentre", _P.m_ChestCentre, d.m_ChestCentre);
        Length(k + "m_ShoulderRadius", _P.m_ShoulderRadius, d.m_ShoulderRadius);
        Point(k + "m_ShoulderCentre", _P.m_ShoulderCentre, d.m_ShoulderCentre);
        Size(k + "m_ChestPlateSize", _P.m_ChestPlateSize, d.m_ChestPlateSize);
        Point(k + "m_ChestPlateCentre", _P.m_ChestPlateCentre, d.m_ChestPlateCentre);
        Range(k + "m_ChestPlateShade", _P.m_ChestPlateShade, d.m_ChestPlateShade, 0.0f, 1.0f);
        Length(k + "m_HeadRadius", _P.m_HeadRadius, d.m_HeadRadius);
        Point(k + "m_HeadCentre", _P.m_HeadCentre, d.m_HeadCentre);
        Size(k + "m_NoseSize", _P.m_NoseSize, d.m_NoseSize);
        Point(k + "m_NoseCentre", _P.m_NoseCentre, d.m_NoseCentre);
        Size(k + "m_BrowSize", _P.m_BrowSize, d.m_BrowSize);
        Point(k + "m_BrowCentre", _P.m_BrowCentre, d.m_BrowCentre);
        Length(k + "m_EyeRadius", _P.m_EyeRadius, d.m_EyeRadius);
        Point(k + "m_EyeCentre", _P.m_EyeCentre, d.m_EyeCentre);
        Point(k + "m_MouthCentre", _P.m_MouthCentre, d.m_MouthCentre);
        // The sweep lays the forearm on the floor: the upper arm must reach down from the shoulder.
        const float shoulderHeight = _P.m_Hips.y + _P.m_Shoulder.y;
        // Equal lengths fail too: hips at 6 and a shoulder at 5 give a height of 11, so an upper
        // arm of 11 is rejected and 11.5 passes.
        if (_P.m_UpperArmLength <= shoulderHeight)
        {
            Relation(k + "m_UpperArmLength must exceed the shoulder's height, " + k + "m_Hips.y + " + k +
                         "m_Shoulder.y, or the sweeping arm cannot reach the floor",
                     Describe(_P.m_UpperArmLength) + " and " + Describe(shoulderHeight));
            _P.m_UpperArmLength = d.m_UpperArmLength;
            // The whole points are restored, x and z included, although only their y took part in
            // the test.
            _P.m_Hips = d.m_Hips;
            _P.m_Shoulder = d.m_Shoulder;
        }
    }

    // Here _Kind names the falling object's field, "m_Rock" or "m_Meteor". Both share these bounds
    // and differ only in the built-in values passed in. A spin of 0 is allowed, but the speed must
    // be at least 1.
    void Falling(const std::string& _Kind, FallingTuning& _Falling, const FallingTuning& _BuiltIn) const
    {
        Range(_Kind + ".m_Speed", _Falling.m_Speed, _BuiltIn.m_Speed, 1.0f, 200.0f);
        Range(_Kind + ".m_RotSpeed", _Falling.m_RotSpeed, _BuiltIn.m_RotSpeed, 0.0f, 2000.0f);
        Range(_Kind + ".m_Size", _Falling.m_Size, _BuiltIn.m_Size, 0.2f, 10.0f);
        Range(_Kind + ".m_ShadowRadius", _Falling.m_ShadowRadius, _BuiltIn.m_ShadowRadius, 0.1f, 10.0f);
    }
};
} // namespace

// Starts from the default body and overrides only what differs, so fields not set here, such as
// m_SweepHeight and m_SwipeDuration, follow any change to the defaults.
TitanBodyTuning TitanTuning::Colossal()
{
    TitanBodyTuning colossal;
    colossal.m_Distance = 60.0f;
    colossal.m_Scale = 2.3f;
    colossal.m_BodyForward = 8.0f;
    colossal.m_SeatDrop = 13.0f;
    // Spans 20 - (-75) = 95 degrees, well over the 20 that Checker::Body demands. New values here
    // should keep within its rules too.
    colossal.m_SweepStartAngle = 20.0f;
    colossal.m_SweepEndAngle = -75.0f;
    colossal.m_RiseTime = 1.5f;
    colossal.m_SitTime = 1.8f;
    colossal.m_PoleXOffsets = {60.0f, 78.0f};
    // Its bigger fist reaches further past the smash object.
    colossal.m_CrashPointYOffset = 4.6f;
    return colossal;
}

// Sets all four fields that Checker::Falling looks at, so none of those rests on the FallingTuning
// defaults.
FallingTuning TitanTuning::Meteor()
{
    FallingTuning meteor;
    meteor.m_Speed = 30.0f;
    meteor.m_RotSpeed = 200.0f;
    meteor.m_Size = 1.8f;
    meteor.m_ShadowRadius = 1.8f;
    return meteor;
}

void TitanTuning::Validate(const std::string& _File)
{
    // A fresh default tuning, untouched by the file, is the source of every fallback below.
    const TitanTuning d;
    const Checker check(_File);
    check.Body("m_Normal", m_Normal, d.m_Normal);
    check.Body("m_Colossal", m_Colossal, d.m_Colossal);
    // The colossal titan strikes from farther away than the normal one.
    if (m_Colossal.m_Distance <= m_Normal.m_Distance)
    {
        check.Relation("m_Colossal.m_Distance must exceed m_Normal.m_Distance",
                       Describe(m_Colossal.m_Distance) + " and " + Describe(m_Normal.m_Distance));
        // Both distances go back, because restoring one could leave it clashing with the file's
        // other value. Equal distances also count as a failure.
        m_Colossal.m_Distance = d.m_Colossal.m_Distance;
        m_Normal.m_Distance = d.m_Normal.m_Distance;
    }
    check.Proportions(m_Proportions, d.m_Proportions);
    check.Range("m_StoneVariation", m_StoneVariation, d.m_StoneVariation, 0.0f, 0.5f);
    check.Range("m_SmashRaiseDuration", m_SmashRaiseDuration, d.m_SmashRaiseDuration, 0.05f, 10.0f);
    check.Range("m_SmashDuration", m_SmashDuration, d.m_SmashDuration, 0.05f, 10.0f);
    check.Range("m_SmashHandTargetOffset", m_SmashHandTargetOffset, d.m_SmashHandTargetOffset, 0.0f, 20.0f);
    check.Range("m_WarningRadius", m_WarningRadius, d.m_WarningRadius, 0.3f, 10.0f);
    check.Falling("m_Rock", m_Rock, d.m_Rock);
    check.Falling("m_Meteor", m_Meteor, d.m_Meteor);
    check.Range("m_MeteorExplosionRadius", m_MeteorExplosionRadius, d.m_MeteorExplosionRadius, 0.5f, 20.0f);
    // The effects check themselves, but through the same checker, so their reports belong to the
    // same file.
    m_Effects.Validate(check, "m_Effects.");
}

// Returns a checked tuning by value and reads the file again on each call. The order matters:
// built-in values first, then the file over them, then Validate on the outcome.
TitanTuning LoadTitanTuning()
{
    TitanTuning tuning;
    Tuning::Load(c_TitanTuningFile, tuning);
    tuning.Validate(Tuning::Path(c_TitanTuningFile).string());
    return tuning;
}

// The static is built on the first call, and later calls return the same object, so edits to the
// file after that are not seen here. The reference stays valid until the program shuts down. Use
// LoadTitanTuning for a fresh read.
const TitanTuning& LoadedTitanTuning()
{
    static const TitanTuning tuning = LoadTitanTuning();
    return tuning;
}
