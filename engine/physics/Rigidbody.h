#pragma once
#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

class PhysicsScene;
struct BodyState;

// A simulated body. Its colliders are those on its object and its children (down to the next Rigidbody);
// with several they form one compound shape, centred on their centre of mass, that collides on the union of
// their layers. Where a child collider sits within the body is read when the body is built or one of its
// colliders changes (size, trigger flag, scale, layer). A kinematic body follows its transform and pushes
// dynamic bodies out of its way; a dynamic body writes its pose back to its transform after every step, and
// moving its transform from code teleports it. Angles are degrees, angular velocities radians per second.
class Rigidbody : public Component
{
public:
    float mass() const { return m_Mass; }
    void SetMass(float _Mass);
    // Linear and angular drag slow the body by that fraction per second (1 / (1 + drag * dt) a step).
    float drag() const { return m_Drag; }
    void SetDrag(float _Drag);
    float angularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float _Drag);
    bool useGravity() const { return m_UseGravity; }
    void SetUseGravity(bool _Use);
    bool isKinematic() const { return m_IsKinematic; }
    void SetIsKinematic(bool _Kinematic);
    RigidbodyConstraints constraints() const { return m_Constraints; }
    void SetConstraints(RigidbodyConstraints _Constraints);
    float maxAngularVelocity() const { return m_MaxAngularVelocity; }
    void SetMaxAngularVelocity(float _Max);

    Vector3 velocity() const;
    void SetVelocity(Vector3 _Velocity);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 _Velocity);

    void AddForce(Vector3 _Force, ForceMode _Mode = ForceMode::Force);
    void AddTorque(Vector3 _Torque, ForceMode _Mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 _Force, Vector3 _Position, ForceMode _Mode = ForceMode::Force);
    // A push away from _Position that fades linearly to nothing at _Radius (a radius of 0 does not fade);
    // _UpwardsModifier lowers the apparent centre so the push lifts the body.
    void AddExplosionForce(float _Force, Vector3 _Position, float _Radius, float _UpwardsModifier = 0.0f,
                           ForceMode _Mode = ForceMode::Force);

    // The pose of the body's object (its pivot, not the centre of mass).
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 worldCenterOfMass() const;
    // Teleports the body and its transform.
    void SetPosition(Vector3 _Position);
    void SetRotation(const Quaternion& _Rotation);
    // A kinematic body moves there during the next step and pushes what it meets; a dynamic one teleports.
    void MovePosition(Vector3 _Position);
    void MoveRotation(const Quaternion& _Rotation);

    void WakeUp();
    void Sleep();
    bool IsSleeping() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsScene;
    float m_Mass = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    RigidbodyConstraints m_Constraints = RigidbodyConstraints::None;
    float m_MaxAngularVelocity = 7.0f;
    // Held until the body is in a simulation.
    Vector3 m_Velocity;
    Vector3 m_AngularVelocity;
    PhysicsScene* m_Scene = nullptr;
    BodyState* m_State = nullptr;
    bool m_SparePromised = false; // Physics::Prepare kept a record for it
};
