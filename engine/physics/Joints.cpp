/*
 * Keeps a joint's settings and tells the physics scene when they change. Enabling the component
 * offers the joint to the scene of its world's PhysicsWorld, and disabling takes it out again. A
 * setter stores its value and then calls SettingsChanged, which reaches the scene only while the
 * joint belongs to one, so settings made earlier are simply kept. A setter that rejects its input
 * logs an error and returns before storing or notifying.
 */
#include "engine/physics/Joints.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <cmath>

void Joint::OnEnable()
{
    if (PhysicsWorld* physics = gameObject().world().GetSystem<PhysicsWorld>())
        physics->scene().Add(*this);
}

void Joint::OnDisable()
{
    if (m_Scene)
        m_Scene->Remove(*this);
}

void Joint::SettingsChanged()
{
    if (m_Scene)
        m_Scene->JointChanged(*this);
}

void Joint::SetConnectedBody(Rigidbody* _Body)
{
    m_ConnectedBody = Ref<Rigidbody>(_Body);
    // The flag outlives the body: once that is destroyed the Ref reads as null, and only the flag
    // tells this case from a joint tied to the world.
    m_HasConnectedBody = _Body != nullptr;
    SettingsChanged();
}

void Joint::SetAnchor(Vector3 _Anchor)
{
    m_Anchor = _Anchor;
    SettingsChanged();
}

void Joint::SetAxis(Vector3 _Axis)
{
    // The limit is on the squared length, so axes shorter than about 1e-6 count as zero. Longer
    // ones are stored as given, without normalizing.
    if (_Axis.sqrMagnitude() < 1e-12f)
    {
        Log::Error("A joint on \"" + gameObject().name() + "\" was given a zero axis; keeping the previous one");
        return;
    }
    m_Axis = _Axis;
    SettingsChanged();
}

void Joint::SetEnableCollision(bool _Enable)
{
    m_EnableCollision = _Enable;
    SettingsChanged();
}

void HingeJoint::SetUseLimits(bool _Use)
{
    m_UseLimits = _Use;
    SettingsChanged();
}

void HingeJoint::SetLimits(JointLimits _Limits)
{
    // The negated comparison also rejects NaN, which fails every ordered test. Equal limits pass,
    // so 0..0 is accepted, while 10..-10 and -190..0 are not.
    if (!(_Limits.min <= _Limits.max) || _Limits.min < -180.0f || _Limits.max > 180.0f)
    {
        Log::Error("HingeJoint on \"" + gameObject().name() + "\": limits " + std::to_string(_Limits.min) + ".." +
                   std::to_string(_Limits.max) + " must be ordered and within -180..180; keeping the previous ones");
        return;
    }
    m_Limits = _Limits;
    SettingsChanged();
}

void CharacterJoint::SetSwingAxis(Vector3 _Axis)
{
    if (_Axis.sqrMagnitude() < 1e-12f)
    {
        Log::Error("CharacterJoint on \"" + gameObject().name() +
                   "\" was given a zero swing axis; keeping the previous one");
        return;
    }
    m_SwingAxis = _Axis;
    SettingsChanged();
}

void CharacterJoint::SetTwistLimits(float _Low, float _High)
{
    if (!(_Low <= _High) || _Low < -180.0f || _High > 180.0f)
    {
        Log::Error("CharacterJoint on \"" + gameObject().name() + "\": twist limits " + std::to_string(_Low) + ".." +
                   std::to_string(_High) + " must be ordered and within -180..180; keeping the previous ones");
        return;
    }
    m_LowTwistLimit = _Low;
    m_HighTwistLimit = _High;
    SettingsChanged();
}

void CharacterJoint::SetSwingLimits(float _Swing1, float _Swing2)
{
    // Both angles are checked before either is stored, so 40 with 200 changes neither. NaN fails
    // the inner range test and is rejected too.
    if (!(_Swing1 >= 0.0f && _Swing1 <= 180.0f) || !(_Swing2 >= 0.0f && _Swing2 <= 180.0f))
    {
        Log::Error("CharacterJoint on \"" + gameObject().name() + "\": swing limits " + std::to_string(_Swing1) + ", " +
                   std::to_string(_Swing2) + " must be within 0..180; keeping the previous ones");
        return;
    }
    m_Swing1Limit = _Swing1;
    m_Swing2Limit = _Swing2;
    SettingsChanged();
}
