#include "content/TitanTuning.h"

#include "content/TuningCheck.h"
#include "engine/assets/Tuning.h"

namespace
{
std::string Describe(float _Value) { return TuningCheck::Describe(_Value); }

// The titan's checks add the body's rules to the common ones.
class Checker : public TuningCheck
{
public:
    using TuningCheck::TuningCheck;

    void Body(const std::string& _Kind, TitanBodyTuning& _Body, const TitanBodyTuning& _BuiltIn) const
    {
        const TitanBodyTuning& d = _BuiltIn;
        Range(_Kind + ".m_Distance", _Body.m_Distance, d.m_Distance, 20.0f, 150.0f);
        Range(_Kind + ".m_Scale", _Body.m_Scale, d.m_Scale, 0.5f, 3.0f);
        Range(_Kind + ".m_BodyForward", _Body.m_BodyForward, d.m_BodyForward, -60.0f, 60.0f);
        Range(_Kind + ".m_SeatDrop", _Body.m_SeatDrop, d.m_SeatDrop, 0.0f, 30.0f);
        // Under a jumping character and above the floor: the arm must be jumpable and still touch.
        Range(_Kind + ".m_SweepHeight", _Body.m_SweepHeight, d.m_SweepHeight, 0.2f, 1.5f);
        Range(_Kind + ".m_ArmColliderRadius", _Body.m_ArmColliderRadius, d.m_ArmColliderRadius, 0.1f, 1.0f);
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
            Relation(_Kind + ".m_SweepStartAngle must exceed " + _Kind + ".m_SweepEndAngle by 20 or more",
                     Describe(_Body.m_SweepStartAngle) + " and " + Describe(_Body.m_SweepEndAngle));
            _Body.m_SweepStartAngle = d.m_SweepStartAngle;
            _Body.m_SweepEndAngle = d.m_SweepEndAngle;
        }
        if (_Body.m_SweepHeight - _Body.m_ArmColliderRadius < 0.05f)
        {
            Relation(_Kind + ".m_SweepHeight must exceed " + _Kind + ".m_ArmColliderRadius, or the arm digs into the floor",
                     Describe(_Body.m_SweepHeight) + " and " + Describe(_Body.m_ArmColliderRadius));
            _Body.m_SweepHeight = d.m_SweepHeight;
            _Body.m_ArmColliderRadius = d.m_ArmColliderRadius;
        }
    }

    void Falling(const std::string& _Kind, FallingTuning& _Falling, const FallingTuning& _BuiltIn) const
    {
        Range(_Kind + ".m_Speed", _Falling.m_Speed, _BuiltIn.m_Speed, 1.0f, 200.0f);
        Range(_Kind + ".m_RotSpeed", _Falling.m_RotSpeed, _BuiltIn.m_RotSpeed, 0.0f, 2000.0f);
        Range(_Kind + ".m_Size", _Falling.m_Size, _BuiltIn.m_Size, 0.2f, 10.0f);
        Range(_Kind + ".m_ShadowRadius", _Falling.m_ShadowRadius, _BuiltIn.m_ShadowRadius, 0.1f, 10.0f);
    }
};
} // namespace

TitanBodyTuning TitanTuning::Colossal()
{
    TitanBodyTuning colossal;
    colossal.m_Distance = 60.0f;
    colossal.m_Scale = 2.3f;
    colossal.m_BodyForward = 8.0f;
    colossal.m_SeatDrop = 13.0f;
    colossal.m_SweepStartAngle = 20.0f;
    colossal.m_SweepEndAngle = -75.0f;
    colossal.m_RiseTime = 1.5f;
    colossal.m_SitTime = 1.8f;
    colossal.m_PoleXOffsets = {60.0f, 78.0f};
    // Its bigger fist reaches further past the smash object.
    colossal.m_CrashPointYOffset = 4.6f;
    return colossal;
}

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
    const TitanTuning d;
    const Checker check(_File);
    check.Body("m_Normal", m_Normal, d.m_Normal);
    check.Body("m_Colossal", m_Colossal, d.m_Colossal);
    // The colossal titan strikes from farther away than the normal one.
    if (m_Colossal.m_Distance <= m_Normal.m_Distance)
    {
        check.Relation("m_Colossal.m_Distance must exceed m_Normal.m_Distance",
                       Describe(m_Colossal.m_Distance) + " and " + Describe(m_Normal.m_Distance));
        m_Colossal.m_Distance = d.m_Colossal.m_Distance;
        m_Normal.m_Distance = d.m_Normal.m_Distance;
    }
    check.Range("m_SmashRaiseDuration", m_SmashRaiseDuration, d.m_SmashRaiseDuration, 0.05f, 10.0f);
    check.Range("m_SmashDuration", m_SmashDuration, d.m_SmashDuration, 0.05f, 10.0f);
    check.Range("m_SmashHandTargetOffset", m_SmashHandTargetOffset, d.m_SmashHandTargetOffset, 0.0f, 20.0f);
    check.Range("m_WarningRadius", m_WarningRadius, d.m_WarningRadius, 0.3f, 10.0f);
    check.Falling("m_Rock", m_Rock, d.m_Rock);
    check.Falling("m_Meteor", m_Meteor, d.m_Meteor);
    check.Range("m_MeteorExplosionRadius", m_MeteorExplosionRadius, d.m_MeteorExplosionRadius, 0.5f, 20.0f);
    m_Effects.Validate(check, "m_Effects.");
}

TitanTuning LoadTitanTuning()
{
    TitanTuning tuning;
    Tuning::Load(c_TitanTuningFile, tuning);
    tuning.Validate(Tuning::Path(c_TitanTuningFile).string());
    return tuning;
}
