#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector.h"

class PhysicsScene;
class Rigidbody;
struct JointState;

// Ties the Rigidbody on this object to connectedBody (or to the world when that is empty). The joint takes
// hold at the bodies' poses when it is built (on enable, or when a setting or a body changes).
class Joint : public Component
{
public:
    Rigidbody* connectedBody() const { return m_ConnectedBody.get(); }
    void SetConnectedBody(Rigidbody* _Body);
    // Where the joint sits, in this object's local space.
    Vector3 anchor() const { return m_Anchor; }
    void SetAnchor(Vector3 _Anchor);
    // The main axis in this object's local space: the hinge axis, or the twist axis of a character joint.
    Vector3 axis() const { return m_Axis; }
    void SetAxis(Vector3 _Axis);
    // Whether the two joined bodies still collide with each other.
    bool enableCollision() const { return m_EnableCollision; }
    void SetEnableCollision(bool _Enable);

protected:
    Joint() = default;
    void OnEnable() override;
    void OnDisable() override;
    void SettingsChanged();

private:
    friend class PhysicsScene;
    Ref<Rigidbody> m_ConnectedBody;
    bool m_HasConnectedBody = false; // set to a body, which may since have been destroyed
    Vector3 m_Anchor;
    Vector3 m_Axis = Vector3::right();
    bool m_EnableCollision = false;
    PhysicsScene* m_Scene = nullptr;
    JointState* m_State = nullptr;
    bool m_SparePromised = false; // Physics::Prepare kept a record for it
};

// Holds the two bodies at their relative pose.
class FixedJoint : public Joint
{
};

struct JointLimits
{
    float min = 0.0f; // degrees
    float max = 0.0f;
};

// Lets the bodies turn around the axis only, within the limits when useLimits is on.
class HingeJoint : public Joint
{
public:
    bool useLimits() const { return m_UseLimits; }
    void SetUseLimits(bool _Use);
    JointLimits limits() const { return m_Limits; }
    void SetLimits(JointLimits _Limits);

private:
    bool m_UseLimits = false;
    JointLimits m_Limits;
};

// A ball joint with a cone for the swing and a range for the twist around the axis, as for a ragdoll's limbs.
class CharacterJoint : public Joint
{
public:
    // Swing 1 turns around this axis (local space), swing 2 around the axis perpendicular to it and to axis().
    Vector3 swingAxis() const { return m_SwingAxis; }
    void SetSwingAxis(Vector3 _Axis);
    float lowTwistLimit() const { return m_LowTwistLimit; }
    float highTwistLimit() const { return m_HighTwistLimit; }
    void SetTwistLimits(float _Low, float _High);
    float swing1Limit() const { return m_Swing1Limit; }
    float swing2Limit() const { return m_Swing2Limit; }
    void SetSwingLimits(float _Swing1, float _Swing2);

private:
    Vector3 m_SwingAxis = Vector3::up();
    float m_LowTwistLimit = -20.0f;
    float m_HighTwistLimit = 70.0f;
    float m_Swing1Limit = 40.0f;
    float m_Swing2Limit = 40.0f;
};
