#include "content/CharacterModelTemplate.h"

#include "characters/CharacterModel.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Tuning.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Material.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"

#include <array>
#include <cmath>
#include <sstream>

namespace
{
constexpr const char* c_TuningFile = "character_model.json";
constexpr float c_TwoPi = 2.0f * Mathf::PI;

// ---- tuning ----

struct Range
{
    float min;
    float max;
    bool minIncluded;
};

std::string Describe(float _Value)
{
    std::ostringstream out;
    out << _Value;
    return out.str();
}

void CheckRange(const std::string& _File, const char* _Field, float& _Value, float _BuiltIn, Range _Range)
{
    const bool aboveMin = _Range.minIncluded ? _Value >= _Range.min : _Value > _Range.min;
    if (aboveMin && _Value <= _Range.max && std::isfinite(_Value))
        return;
    Log::Error("Tuning file " + _File + ": " + _Field + ": expected a value " +
               (_Range.minIncluded ? "from " : "above ") + Describe(_Range.min) + " to " + Describe(_Range.max) +
               ", got " + Describe(_Value) + "; keeping the built-in value " + Describe(_BuiltIn));
    _Value = _BuiltIn;
}

void CheckSize(const std::string& _File, const char* _Field, Vector3& _Value, Vector3 _BuiltIn)
{
    bool ok = true;
    for (int axis = 0; axis < 3; ++axis)
        ok = ok && _Value[axis] > 0.0f && _Value[axis] <= 10.0f;
    if (ok)
        return;
    Log::Error("Tuning file " + _File + ": " + _Field + ": expected sizes above 0 to 10, got [" + Describe(_Value.x) +
               ", " + Describe(_Value.y) + ", " + Describe(_Value.z) + "]; keeping the built-in value");
    _Value = _BuiltIn;
}
} // namespace

void CharacterModelTuning::Validate(const std::string& _File)
{
    const CharacterModelTuning d;
    const Range length{0.0f, 5.0f, false};
    const Range mass{0.0f, 1000.0f, false};
    const Range drag{0.0f, 100.0f, true};
    const Range angle{0.0f, 180.0f, true};
    const Range duration{0.0f, 60.0f, false};
    CheckRange(_File, "m_HeadRadius", m_HeadRadius, d.m_HeadRadius, length);
    CheckSize(_File, "m_TorsoSize", m_TorsoSize, d.m_TorsoSize);
    CheckRange(_File, "m_LegLength", m_LegLength, d.m_LegLength, length);
    CheckRange(_File, "m_LegRadius", m_LegRadius, d.m_LegRadius, length);
    CheckRange(_File, "m_HipSpacing", m_HipSpacing, d.m_HipSpacing, {0.0f, 5.0f, true});
    CheckRange(_File, "m_ArmLength", m_ArmLength, d.m_ArmLength, length);
    CheckRange(_File, "m_ArmRadius", m_ArmRadius, d.m_ArmRadius, length);
    CheckRange(_File, "m_EmblemSize", m_EmblemSize, d.m_EmblemSize, length);
    CheckRange(_File, "m_TorsoMass", m_TorsoMass, d.m_TorsoMass, mass);
    CheckRange(_File, "m_HeadMass", m_HeadMass, d.m_HeadMass, mass);
    CheckRange(_File, "m_ArmMass", m_ArmMass, d.m_ArmMass, mass);
    CheckRange(_File, "m_LegMass", m_LegMass, d.m_LegMass, mass);
    CheckRange(_File, "m_RagdollDrag", m_RagdollDrag, d.m_RagdollDrag, drag);
    CheckRange(_File, "m_RagdollAngularDrag", m_RagdollAngularDrag, d.m_RagdollAngularDrag, drag);
    CheckRange(_File, "m_RagdollMaxAngularVelocity", m_RagdollMaxAngularVelocity, d.m_RagdollMaxAngularVelocity,
               {0.0f, 1000.0f, false});
    CheckRange(_File, "m_NeckSwing", m_NeckSwing, d.m_NeckSwing, angle);
    CheckRange(_File, "m_NeckTwist", m_NeckTwist, d.m_NeckTwist, angle);
    CheckRange(_File, "m_ShoulderSwing", m_ShoulderSwing, d.m_ShoulderSwing, angle);
    CheckRange(_File, "m_ShoulderTwist", m_ShoulderTwist, d.m_ShoulderTwist, angle);
    CheckRange(_File, "m_HipSwing", m_HipSwing, d.m_HipSwing, angle);
    CheckRange(_File, "m_HipTwist", m_HipTwist, d.m_HipTwist, angle);
    CheckRange(_File, "m_CrossFade", m_CrossFade, d.m_CrossFade, {0.0f, 5.0f, true});
    CheckRange(_File, "m_IdleDuration", m_IdleDuration, d.m_IdleDuration, duration);
    CheckRange(_File, "m_RunDuration", m_RunDuration, d.m_RunDuration, duration);
    CheckRange(_File, "m_RunLegSwing", m_RunLegSwing, d.m_RunLegSwing, angle);
    CheckRange(_File, "m_RunArmSwing", m_RunArmSwing, d.m_RunArmSwing, angle);
    CheckRange(_File, "m_RunBob", m_RunBob, d.m_RunBob, {0.0f, 1.0f, true});
    CheckRange(_File, "m_RunLean", m_RunLean, d.m_RunLean, {0.0f, 90.0f, true});
    CheckRange(_File, "m_JumpDuration", m_JumpDuration, d.m_JumpDuration, duration);
    CheckRange(_File, "m_CelebrationDuration", m_CelebrationDuration, d.m_CelebrationDuration, duration);
}

CharacterModelTuning LoadCharacterModelTuning()
{
    CharacterModelTuning tuning;
    Tuning::Load(c_TuningFile, tuning);
    tuning.Validate(Tuning::Path(c_TuningFile).string());
    return tuning;
}
