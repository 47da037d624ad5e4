/*
 * Keeps a body's settings in the component and passes them on to a Bullet body while a
 * PhysicsScene holds it. Setters store the value first and then have the scene apply it, so they
 * also work before the component is enabled. They test m_Scene and then dereference m_State, so
 * the two must be set and cleared together. Pose and velocity reads prefer the Bullet body and
 * fall back to the transform or the held fields. Forces are dropped when there is no body or it is
 * kinematic.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsWorld.h"

#include <cmath>
#include <string>

namespace
{
bool IsFinite(Vector3 _V) { return std::isfinite(_V.x) && std::isfinite(_V.y) && std::isfinite(_V.z); }

// Returns void so that a setter can log and leave in one return statement.
void LogRejected(const Rigidbody& _Body, const char* _Field, float _Value, const char* _Rule)
{
    Log::Error(std::string("Rigidbody on \"") + _Body.gameObject().name() + "\": " + _Field + " " +
               std::to_string(_Value) + " " + _Rule + "; keeping the previous value");
}

// The body's world inertia applied to a vector (so an angular acceleration becomes a torque).
btVector3 TimesInertia(const btRigidBody& _Body, const btVector3& _V)
{
    // Bullet keeps the inverse inertia as a diagonal in the body's own frame, so the vector is
    // turned into that frame, scaled there and turned back.
    const btMatrix3x3& basis = _Body.getWorldTransform().getBasis();
    const btVector3 local = basis.transpose() * _V;
    const btVector3 inv = _Body.getInvInertiaDiagLocal();
    // A zero inverse means the body cannot turn about that axis; it gives 0 here rather than a
    // division by zero. An inverse of 0.5 gives 2, so an acceleration of 3 becomes a torque of 6.
    const btVector3 inertia(inv.x() != 0 ? 1 / inv.x() : 0, inv.y() != 0 ? 1 / inv.y() : 0,
                            inv.z() != 0 ? 1 / inv.z() : 0);
    return basis * (local * inertia);
}
} // namespace

void Rigidbody::OnEnable()
{
    // In a world without a PhysicsWorld nothing is added, and the component only stores its
    // values.
    if (PhysicsWorld* physics = gameObject().world().GetSystem<PhysicsWorld>())
        physics->scene().Add(*this);
}

void Rigidbody::OnDisable()
{
    if (m_Scene)
        m_Scene->Remove(*this);
}

void Rigidbody::SetMass(float _Mass)
{
    // The finite test comes first because NaN compares false with everything and would pass the
    // range test. Zero is refused because Bullet treats a massless body as static.
    if (!std::isfinite(_Mass) || _Mass <= 0.0f)
        return LogRejected(*this, "mass", _Mass, "must be positive");
    m_Mass = _Mass;
    if (m_Scene)
        m_Scene->ApplyMass(*m_State);
}

void Rigidbody::SetDrag(float _Drag)
{
    if (!std::isfinite(_Drag) || _Drag < 0.0f)
        return LogRejected(*this, "drag", _Drag, "must not be negative");
    m_Drag = _Drag;
    if (m_Scene)
        m_Scene->ApplyDamping(*m_State);
}

void Rigidbody::SetAngularDrag(float _Drag)
{
    if (!std::isfinite(_Drag) || _Drag < 0.0f)
        return LogRejected(*this, "angular drag", _Drag, "must not be negative");
    m_AngularDrag = _Drag;
    if (m_Scene)
        m_Scene->ApplyDamping(*m_State);
}

void Rigidbody::SetUseGravity(bool _Use)
{
    m_UseGravity = _Use;
    if (m_Scene)
    {
        m_Scene->ApplyGravity(*m_State);
        // A sleeping body is not moved by the step, so without this a change of gravity would not
        // show until something else woke it.
        WakeUp();
    }
}

void Rigidbody::SetIsKinematic(bool _Kinematic)
{
    if (m_IsKinematic == _Kinematic)
        return;
    m_IsKinematic = _Kinematic;
    // Cleared before the scene hears of the change, so that a velocity held from earlier cannot
    // set the newly dynamic body moving.
    if (!_Kinematic)
        m_Velocity = m_AngularVelocity = Vector3::zero();
    if (m_Scene)
        m_Scene->KinematicChanged(*m_State);
}

void Rigidbody::SetConstraints(RigidbodyConstraints _Constraints)
{
    m_Constraints = _Constraints;
    if (m_Scene)
        m_Scene->ApplyFactors(*m_State);
}

void Rigidbody::SetMaxAngularVelocity(float _Max)
{
    if (!std::isfinite(_Max) || _Max < 0.0f)
        return LogRejected(*this, "max angular velocity", _Max, "must not be negative");
    m_MaxAngularVelocity = _Max;
}

Vector3 Rigidbody::velocity() const
{
    if (m_State && m_State->body)
        return ToVector3(m_State->body->getLinearVelocity());
    return m_Velocity;
}

void Rigidbody::SetVelocity(Vector3 _Velocity)
{
    if (!IsFinite(_Velocity))
        return;
    // A null here means there is no body to write to yet, so the velocity is held in the field
    // instead.
    btRigidBody* body = m_Scene ? m_Scene->BuiltBody(*m_State) : nullptr;
    if (!body)
    {
        m_Velocity = _Velocity;
        return;
    }
    if (m_IsKinematic)
        return; // a kinematic body moves by its transform
    // setLinearVelocity does not apply the axis factor itself. With a factor of (1, 0, 1), a
    // velocity of (3, 5, 2) becomes (3, 0, 2).
    body->setLinearVelocity(ToBt(_Velocity) * body->getLinearFactor());
    body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const
{
    if (m_State && m_State->body)
        return ToVector3(m_State->body->getAngularVelocity());
    return m_AngularVelocity;
}

void Rigidbody::SetAngularVelocity(Vector3 _Velocity)
{
    if (!IsFinite(_Velocity))
        return;
    btRigidBody* body = m_Scene ? m_Scene->BuiltBody(*m_State) : nullptr;
    if (!body)
    {
        m_AngularVelocity = _Velocity;
        return;
    }
    if (m_IsKinematic)
        return;
    body->setAngularVelocity(ToBt(_Velocity) * body->getAngularFactor());
    body->activate(true);
}

void Rigidbody::AddForce(Vector3 _Force, ForceMode _Mode)
{
    btRigidBody* body = m_Scene && IsFinite(_Force) ? m_Scene->BuiltBody(*m_State) : nullptr;
    if (!body || m_IsKinematic)
        return;
    const btVector3 f = ToBt(_Force);
    // The first two modes add to the force spent over the next step, the last two change the
    // velocity now. For a mass of 2, a step of 0.02 and a vector of length 10, the speed gained is
    // 0.1 for Force, 0.2 for Acceleration, 5 for Impulse and 10 for VelocityChange, before drag.
    switch (_Mode)
    {
    case ForceMode::Force:
        body->applyCentralForce(f);
        break;
    case ForceMode::Acceleration:
        body->applyCentralForce(f * m_Mass);
        break;
    case ForceMode::Impulse:
        body->applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        body->setLinearVelocity(body->getLinearVelocity() + f * body->getLinearFactor());
        break;
    }
    // Bullet does not integrate a sleeping body, so the push would have no effect without waking
    // it.
    body->activate(true);
}

void Rigidbody::AddTorque(Vector3 _Torque, ForceMode _Mode)
{
    btRigidBody* body = m_Scene && IsFinite(_Torque) ? m_Scene->BuiltBody(*m_State) : nullptr;
    if (!body || m_IsKinematic)
        return;
    const btVector3 t = ToBt(_Torque);
    switch (_Mode)
    {
    case ForceMode::Force:
        body->applyTorque(t);
        break;
    case ForceMode::Acceleration:
        // Resistance to turning differs by axis and orientation, so the whole inertia takes the
        // place that the mass has in AddForce.
        body->applyTorque(TimesInertia(*body, t));
        break;
    case ForceMode::Impulse:
        body->applyTorqueImpulse(t);
        break;
    case ForceMode::VelocityChange:
        body->setAngularVelocity(body->getAngularVelocity() + t * body->getAngularFactor());
        break;
    }
    body->activate(true);
}

void Rigidbody::AddForceAtPosition(Vector3 _Force, Vector3 _Position, ForceMode _Mode)
{
    btRigidBody* body = m_Scene && IsFinite(_Force) && IsFinite(_Position) ? m_Scene->BuiltBody(*m_State) : nullptr;
    if (!body || m_IsKinematic)
        return;
    // Bullet takes the point as an offset from the centre of mass, in world axes, not as a world
    // position.
    const btVector3 arm = ToBt(_Position) - body->getCenterOfMassPosition();
    const btVector3 f = ToBt(_Force);
    switch (_Mode)
    {
    case ForceMode::Force:
        body->applyForce(f, arm);
        break;
    case ForceMode::Acceleration:
        body->applyForce(f * m_Mass, arm);
        break;
    case ForceMode::Impulse:
        body->applyImpulse(f, arm);
        break;
    case ForceMode::VelocityChange:
        // Scaling by the mass makes the centre's velocity change by exactly f on free axes: with a
        // mass of 2 and an f of 3, the impulse is 6 and the change 3. The spin still depends on
        // the arm and the inertia.
        body->applyImpulse(f * m_Mass, arm);
        break;
    }
    body->activate(true);
}

void Rigidbody::AddExplosionForce(float _Force, Vector3 _Position, float _Radius, float _UpwardsModifier,
                                  ForceMode _Mode)
{
    const Vector3 center = worldCenterOfMass();
    const float distance = Vector3::Distance(center, _Position);
    if (_Radius > 0.0f && distance > _Radius)
        return;
    // A force of 100 with a radius of 5 gives 60 at a distance of 2. The distance is taken from
    // the real position, so the upwards modifier changes only the direction.
    const float strength = _Radius > 0.0f ? _Force * (1.0f - distance / _Radius) : _Force;
    // For a body 3 to the side at the same height, a modifier of 4 gives the direction (0.6, 0.8,
    // 0). The push acts at the centre of mass, so it adds no spin.
    const Vector3 from = _Position - Vector3::up() * _UpwardsModifier;
    AddForce((center - from).normalized() * strength, _Mode);
}

Vector3 Rigidbody::position() const
{
    // Bullet places a body by its centre of mass, so the pose is converted back to the object's
    // pivot.
    if (m_State && m_State->body)
        return ToVector3(PivotFrame(*m_State).getOrigin());
    return transform().position();
}

Quaternion Rigidbody::rotation() const
{
    if (m_State && m_State->body)
        return ToQuaternion(PivotFrame(*m_State).getRotation()).normalized();
    return transform().rotation();
}

Vector3 Rigidbody::worldCenterOfMass() const
{
    if (m_State && m_State->body)
        return ToVector3(m_State->body->getCenterOfMassPosition());
    // Without a body the centre of mass is not known, so the pivot stands in for it.
    return transform().position();
}

void Rigidbody::SetPosition(Vector3 _Position)
{
    transform().SetPosition(_Position);
    if (!m_State || !m_State->body)
        return;
    // Teleport: the body and its transform agree at once, and no push velocity comes of it.
    BodyState& state = *m_State;
    state.pose = WorldPose(transform());
    // Read after the transform was written above, so that the count includes this move.
    state.poseChangeCount = transform().changeCount();
    const btTransform world = BodyFrame(state, state.pose.position, state.pose.rotation);
    state.body->setWorldTransform(world);
    // Bullet derives a kinematic body's velocity from the gap between this transform and the world
    // one; left behind, it would turn the teleport into a push.
    state.body->setInterpolationWorldTransform(world);
    state.written = world;
    if (state.inWorld)
    {
        // Keeps the broadphase bounds in step with the new place without waiting for the next
        // step.
        m_Scene->RefreshAabb(*state.body);
        if (!m_IsKinematic)
            state.body->activate(true);
    }
}

void Rigidbody::SetRotation(const Quaternion& _Rotation)
{
    transform().SetRotation(_Rotation);
    // The position does not change; the call carries the whole pose, new rotation included, over
    // to the body.
    SetPosition(transform().position());
}

void Rigidbody::MovePosition(Vector3 _Position)
{
    if (m_IsKinematic)
        transform().SetPosition(_Position); // the next step turns the move into a velocity
    else
        SetPosition(_Position);
}

void Rigidbody::MoveRotation(const Quaternion& _Rotation)
{
    if (m_IsKinematic)
        transform().SetRotation(_Rotation);
    else
        SetRotation(_Rotation);
}

void Rigidbody::WakeUp()
{
    if (m_State && m_State->body && !m_IsKinematic)
        m_State->body->activate(true);
}

void Rigidbody::Sleep()
{
    if (!m_State || !m_State->body || m_IsKinematic)
        return;
    btRigidBody& body = *m_State->body;
    // The velocities are cleared first because a sleeping body keeps them and would move off with
    // them on waking.
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setActivationState(ISLAND_SLEEPING);
}

bool Rigidbody::IsSleeping() const
{
    // A kinematic body, or one not built yet, counts as awake.
    return m_State && m_State->body && !m_IsKinematic && m_State->body->getActivationState() == ISLAND_SLEEPING;
}
