/*
 * Mirrors colliders, rigidbodies and joints into a Bullet world and keeps both sides in step.
 * Registering a component mostly queues work; a flush then builds colliders, which pick their
 * bodies, then the bodies' compounds, and joints last, because rebuilding a body drops its
 * constraints. A step polls transforms for moves made by code, flushes, simulates, writes the new
 * poses back parents first, and then handles contacts. States live in lists that own them, keep
 * their own index there, and go back to a pool of spares when retired. Transform change counts
 * tell a move by code from the scene's own write-back.
 */
#include "engine/physics/PhysicsScene.h"

#include "engine/physics/BulletMemory.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SpareRecords.h"
#include "engine/core/Time.h"

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

#include <algorithm>
#include <cmath>

namespace
{
// Box edges are rounded by at most this much (Bullet keeps the margin inside the box).
constexpr float c_BoxMargin = 0.04f;
// Convex hulls grow by this margin, which keeps their contacts stable.
constexpr float c_HullMargin = 0.01f;
// Floor for box half extents and for sphere and capsule radii, so that a size or scale of zero
// still gives Bullet a shape with some thickness.
constexpr float c_SmallestExtent = 0.001f;
// Bodies and separate collider objects both get this value. Bullet by default multiplies the two
// sides, so a contact between them works with 0.6 * 0.6 = 0.36.
constexpr float c_Friction = 0.6f;

// Counts the ancestors: a root gives 0, its child 1. SortWriteOrder relies on a parent's depth
// being smaller than that of anything below it.
int Depth(const Transform& _Transform)
{
    int depth = 0;
    for (const Transform* t = _Transform.parent(); t; t = t->parent())
        ++depth;
    return depth;
}

// Weights for sharing a body's mass among its colliders in RebuildCompound, where only the ratios
// between them matter.
float ShapeVolume(const ShapeDims& _Dims, const btCollisionShape& _Shape)
{
    switch (_Dims.type)
    {
    case ColliderType::Box:
        return 8.0f * _Dims.halfExtents.x * _Dims.halfExtents.y * _Dims.halfExtents.z;
    case ColliderType::Sphere:
        return 4.0f / 3.0f * Mathf::PI * _Dims.radius * _Dims.radius * _Dims.radius;
    case ColliderType::Capsule:
        // The cylinder between the caps plus the sphere the two caps make, with PI * r * r taken
        // out. Radius 0.5 and half segment 0.5 give PI * 0.25 * (1 + 0.667), about 1.31.
        return Mathf::PI * _Dims.radius * _Dims.radius * (2.0f * _Dims.halfSegment + 4.0f / 3.0f * _Dims.radius);
    case ColliderType::ConvexMesh:
    {
        // A hull is weighted by its bounding box, margin included, so a slanted or pointed mesh
        // counts for more than its true volume.
        btVector3 lo, hi;
        _Shape.getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 d = hi - lo;
        return d.x() * d.y() * d.z();
    }
    }
    return 0.0f;
}

// Bullet damping scales velocity by (1 - d)^dt; drag should scale it by 1 / (1 + drag * dt) per step.
float DampingFor(float _Drag, float _Step)
{
    // Besides meaning no damping, this keeps a zero step out of the division in the exponent
    // below.
    if (_Drag <= 0.0f || _Step <= 0.0f)
        return 0.0f;
    // Solves (1 - d)^step = 1 / (1 + drag * step) for d. Drag 1 at a step of 0.02 gives d = 1 -
    // 1.02^-50, about 0.63; over one step Bullet then scales by 0.37^0.02, about 0.98, which is 1
    // / 1.02.
    return Mathf::Clamp01(1.0f - std::pow(1.0f + _Drag * _Step, -1.0f / _Step));
}

// Crosses with the x axis unless _V lies close to it, and with the y axis then, so the two are not
// near parallel and the product keeps a usable length. The 0.9 threshold suits a vector of unit
// length: (0, 1, 0) is crossed with x and gives (0, 0, -1).
Vector3 AnyPerpendicular(Vector3 _V)
{
    const Vector3 other = std::fabs(_V.x) < 0.9f ? Vector3::right() : Vector3::up();
    return Vector3::Cross(_V, other).normalized();
}

// Rotation whose columns are the three given orthonormal axes.
btMatrix3x3 Basis(Vector3 _X, Vector3 _Y, Vector3 _Z) { return {_X.x, _Y.x, _Z.x, _X.y, _Y.y, _Z.y, _X.z, _Y.z, _Z.z}; }

// Builds the Bullet shape in world units. Box, sphere and capsule sizes come from _Dims, while a
// mesh has _Scale baked into its points, so a change of scale needs a new shape; that is why the
// polls queue a rescaled collider for rebuilding. Null means the collider cannot take part, and
// BuildCollider then stops early.
std::unique_ptr<btCollisionShape> MakeShape(const Collider& _Collider, const ShapeDims& _Dims, Vector3 _Scale)
{
    switch (_Dims.type)
    {
    case ColliderType::Box:
    {
        const btVector3 h(std::max(_Dims.halfExtents.x, c_SmallestExtent),
                          std::max(_Dims.halfExtents.y, c_SmallestExtent),
                          std::max(_Dims.halfExtents.z, c_SmallestExtent));
        auto box = std::make_unique<btBoxShape>(h);
        const float smallest = std::min(h.x(), std::min(h.y(), h.z()));
        // A thin box gets a thinner margin, so the margin cannot eat up its core: a smallest half
        // extent of 0.02 gives 0.01, while 0.5 gives the full 0.04.
        box->setMargin(std::min(c_BoxMargin, 0.5f * smallest));
        return box;
    }
    case ColliderType::Sphere:
        return std::make_unique<btSphereShape>(std::max(_Dims.radius, c_SmallestExtent));
    case ColliderType::Capsule:
    {
        const float r = std::max(_Dims.radius, c_SmallestExtent);
        // Bullet's capsule height is the distance between the centres of the two caps, without the
        // caps themselves.
        const float h = 2.0f * _Dims.halfSegment;
        // Direction 0 lies along x and 2 along z; any other value falls through to Bullet's plain
        // capsule, which stands along y.
        if (_Dims.direction == 0)
            return std::make_unique<btCapsuleShapeX>(r, h);
        if (_Dims.direction == 2)
            return std::make_unique<btCapsuleShapeZ>(r, h);
        return std::make_unique<btCapsuleShape>(r, h);
    }
    case ColliderType::ConvexMesh:
    {
        const auto& mesh = static_cast<const MeshCollider&>(_Collider);
        if (mesh.vertices().empty())
        {
            Log::Error("MeshCollider on \"" + _Collider.gameObject().name() +
                       "\" has no vertices: it takes no part in the simulation");
            return nullptr;
        }
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the local bounding box, which is otherwise worked out again for
        // each point added; the call after the loop does it once.
        for (Vector3 v : mesh.vertices())
            hull->addPoint(ToBt(Vector3::Scale(_Scale, v)), false);
        hull->recalcLocalAabb();
        hull->optimizeConvexHull();
        hull->setMargin(c_HullMargin);
        return hull;
    }
    }
    return nullptr;
}

// Caps each body's spin before the step moves it, as a huge torque should not turn a ragdoll into a blur.
class ArenaDynamicsWorld : public btDiscreteDynamicsWorld
{
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    // The solver adds the step's torque to the spin before it solves the joints; capping only afterwards
    // leaves a jointed body's limbs flung off at the uncapped speed. So the torque's spin is capped here,
    // before the solve, and the force (gravity included) is kept.
    void predictUnconstraintMotion(btScalar _Step) override
    {
        // Works out the spin each body would have once this step's torque is in, and where that
        // exceeds the body's limit, sets the limited spin directly and takes the torque away.
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            const auto* state = static_cast<const BodyState*>(body->getUserPointer());
            // A body without torque is left to the cap in integrateTransforms. Kinematic bodies
            // have to be skipped here because this Bullet list leaves out only static ones.
            if (!state || !body->isActive() || body->isStaticOrKinematicObject() || body->getTotalTorque().isZero())
                continue;
            const btScalar max = state->rigidbody->maxAngularVelocity();
            // The same sum the solver would form: the current spin plus inverse inertia times
            // torque times step, with the frozen axes taken out by the angular factor.
            const btVector3 spin = body->getAngularVelocity() +
                                   (body->getInvInertiaTensorWorld() * body->getTotalTorque() * _Step) *
                                       body->getAngularFactor();
            const btScalar length = spin.length();
            if (length <= max || length <= 0)
                continue;
            // clearForces drops force and torque together, so the force is saved and put back.
            // applyCentralForce applies the linear factor a second time, which changes nothing
            // because ApplyFactors sets each component to 0 or 1.
            const btVector3 force = body->getTotalForce();
            body->clearForces();
            body->applyCentralForce(force);
            // The torque's share is already in this value, so the torque must be gone by now or it
            // would count twice. With a limit of 7, a spin of 70 is scaled by 0.1 and keeps its
            // axis.
            body->setAngularVelocity(spin * (max / length));
        }
        btDiscreteDynamicsWorld::predictUnconstraintMotion(_Step);
    }

    // A second cap, after the solve: contacts and joints can add spin of their own, and the base
    // call below turns the bodies by whatever velocity they hold at that point.
    void integrateTransforms(btScalar _Step) override
    {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            const auto* state = static_cast<const BodyState*>(body->getUserPointer());
            if (!state || !body->isActive() || body->isStaticOrKinematicObject())
                continue;
            const btScalar max = state->rigidbody->maxAngularVelocity();
            const btScalar spin = body->getAngularVelocity().length();
            if (spin > max && spin > 0)
                body->setAngularVelocity(body->getAngularVelocity() * (max / spin));
        }
        btDiscreteDynamicsWorld::integrateTransforms(_Step);
    }
};

// What the pair filter needs to know about one side.
struct Side
{
    // Null for a collider that belongs to no body, and for an object without a user pointer.
    const BodyState* body = nullptr;
    // Stays false for a trigger, even one that sits on a dynamic body, since the trigger has an
    // object of its own.
    bool dynamic = false;
    bool trigger = false;
};

// The user index says which type the user pointer holds, so it has to be checked before the cast.
// BuildBody and BuildCollider set the two together.
Side Describe(const btCollisionObject* _Object)
{
    Side side;
    if (!_Object || !_Object->getUserPointer())
        return side;
    if (_Object->getUserIndex() == static_cast<int>(ObjectKind::Body))
    {
        side.body = static_cast<const BodyState*>(_Object->getUserPointer());
        side.dynamic = !side.body->kinematic;
    }
    else
    {
        const auto* state = static_cast<const ColliderState*>(_Object->getUserPointer());
        side.body = state->body;
        side.trigger = state->trigger;
    }
    return side;
}

// Assigning a fresh state frees the Bullet objects the old one owns, so those must be out of the
// world before a state is retired.
void ClearState(ColliderState& _State) { _State = ColliderState{}; }
void ClearState(JointState& _State) { _State = JointState{}; }
void ClearState(BodyState& _State)
{
    // The lists keep their room for the next body.
    std::vector<ColliderState*> colliders = std::move(_State.colliders);
    std::vector<JointState*> joints = std::move(_State.joints);
    colliders.clear();
    joints.clear();
    _State = BodyState{};
    _State.colliders = std::move(colliders);
    _State.joints = std::move(joints);
}

// The room a prepared body's lists get: a ragdoll's torso holds a joint for each limb and the head.
constexpr size_t c_PreparedBodyColliders = 4;
constexpr size_t c_PreparedBodyJoints = 8;
constexpr size_t c_PreparedPairsPerCollider = 4;
constexpr size_t c_PreparedPointsPerCollider = 4 * c_PreparedPairsPerCollider; // a manifold holds 4

// Collider and joint states need no reserved room; these overloads let AddSpares treat the three
// kinds alike.
void MakeRoom(ColliderState&) {}
void MakeRoom(JointState&) {}
void MakeRoom(BodyState& _State)
{
    _State.colliders.reserve(c_PreparedBodyColliders);
    _State.joints.reserve(c_PreparedBodyJoints);
}

// _Count more spare states, room in every spare's lists, and room in the live list for all the spares to
// be live at once.
template <class State>
void AddSpares(std::vector<std::unique_ptr<State>>& _Live, std::vector<std::unique_ptr<State>>& _Spares, size_t _Count)
{
    // The live states are counted as well, since each of them may be retired into this list later.
    // With 3 live, 2 spare and 5 more asked for, both lists get room for 10.
    _Spares.reserve(_Spares.size() + _Count + _Live.size());
    for (size_t i = 0; i < _Count; ++i)
        _Spares.push_back(std::make_unique<State>());
    // Goes over the older spares too, as a state that was first made on demand may have come back
    // without this room.
    for (std::unique_ptr<State>& spare : _Spares)
        MakeRoom(*spare);
    _Live.reserve(_Live.size() + _Spares.size());
}

// A state at the end of the live list: a spare one when there is one.
template <class State>
State& TakeState(std::vector<std::unique_ptr<State>>& _Live, std::vector<std::unique_ptr<State>>& _Spares)
{
    State& state = TakeSpare(_Live, _Spares);
    // The index must match the place in the list: Remove hands it to RetireState, and
    // PollTransforms sorts by it.
    state.index = _Live.size() - 1;
    return state;
}

// A state for a component joining the simulation: a spare when one was promised to it (_OwnerPromised),
// or when a spare is left over beyond those promised to the prepared components still to come; a new
// one otherwise.
template <class State>
State& TakeStateFor(bool& _OwnerPromised, std::vector<std::unique_ptr<State>>& _Live,
                    std::vector<std::unique_ptr<State>>& _Spares, size_t& _Promised)
{
    // A promise is good for one use. The count is checked along with the flag because Clear sets
    // the counts to zero without visiting the components, and a flag left over from before must
    // not push the count below zero.
    const bool promised = _OwnerPromised && _Promised > 0;
    _OwnerPromised = false;
    if (promised)
        --_Promised;
    else if (_Spares.size() <= _Promised)
    {
        // Reached when each remaining spare is spoken for. With 3 spares and 2 promised, a
        // component without a promise may take one; with 2 and 2 it gets a new state here.
        _Live.push_back(std::make_unique<State>());
        _Live.back()->index = _Live.size() - 1;
        return *_Live.back();
    }
    return TakeState(_Live, _Spares);
}

// Removes the state at _Index by moving the last one into its place (each state keeps its own index), and
// keeps it, cleared, among the spares.
template <class State>
void RetireState(std::vector<std::unique_ptr<State>>& _Live, size_t _Index, std::vector<std::unique_ptr<State>>& _Spares)
{
    // Taken out of its slot first, because moving the last state into that slot would otherwise
    // destroy it. The states themselves stay at their addresses, so pointers to the one that
    // changes place remain valid: retiring index 1 of 4 moves index 3 to 1.
    std::unique_ptr<State> retired = std::move(_Live[_Index]);
    // The last state needs no replacement, and moving it onto its own emptied slot would achieve
    // nothing.
    if (_Index + 1 < _Live.size())
    {
        _Live[_Index] = std::move(_Live.back());
        _Live[_Index]->index = _Index;
    }
    _Live.pop_back();
    // Clearing comes after the list is in order and before the state joins the spares, so whoever
    // takes it next starts from defaults.
    ClearState(*retired);
    _Spares.push_back(std::move(retired));
}

} // namespace

// Pairs are only made where something can happen: a dynamic body is involved, or a trigger meets a body.
// The layer matrix is in the proxies' group and mask bits.
class ArenaOverlapFilter : public btOverlapFilterCallback
{
public:
    bool needBroadphaseCollision(btBroadphaseProxy* _P0, btBroadphaseProxy* _P1) const override
    {
        // Both directions must agree. The layer table is symmetric, but a body's group and mask
        // are each the union over its colliders, so one direction alone is not enough.
        if ((_P0->m_collisionFilterGroup & _P1->m_collisionFilterMask) == 0 ||
            (_P1->m_collisionFilterGroup & _P0->m_collisionFilterMask) == 0)
            return false;
        const Side a = Describe(static_cast<const btCollisionObject*>(_P0->m_clientObject));
        const Side b = Describe(static_cast<const btCollisionObject*>(_P1->m_clientObject));
        // Two objects without a body, such as a static trigger and a static wall, have nothing to
        // report to each other.
        if (!a.body && !b.body)
            return false;
        // Keeps a body's own triggers from pairing with its solid colliders or with one another.
        if (a.body == b.body)
            return false;
        // Leaves out solid pairs where neither side is dynamic, such as a kinematic platform
        // against a wall or another platform.
        return a.dynamic || b.dynamic || a.trigger || b.trigger;
    }
};

// ---- pose helpers ----

Pose WorldPose(const Transform& _Transform)
{
    // Starts from the local pose and applies each parent in turn: scale, rotate, then move. A
    // local position of (1, 0, 0) under an unrotated parent at (5, 0, 0) with scale 2 ends at (7,
    // 0, 0). Scales are multiplied component by component, so skew from a rotated child under an
    // uneven scale is not represented.
    Pose pose{_Transform.localPosition(), _Transform.localRotation(), _Transform.localScale()};
    for (const Transform* p = _Transform.parent(); p; p = p->parent())
    {
        const Quaternion r = p->localRotation();
        const Vector3 s = p->localScale();
        pose.position = r * Vector3::Scale(s, pose.position) + p->localPosition();
        pose.rotation = r * pose.rotation;
        pose.scale = Vector3::Scale(s, pose.scale);
    }
    return pose;
}

// The comparison is exact, so even a tiny change made by code counts. This works because WriteBack
// stores the pose as read back from the transform, rounding included.
bool SameScale(Vector3 _A, Vector3 _B) { return _A.x == _B.x && _A.y == _B.y && _A.z == _B.z; }

// A quaternion and its negation are the same rotation but count as different here; the cost is one
// needless update of the Bullet object.
bool SamePlace(const Pose& _A, const Pose& _B)
{
    return SameScale(_A.position, _B.position) && _A.rotation.x == _B.rotation.x && _A.rotation.y == _B.rotation.y &&
           _A.rotation.z == _B.rotation.z && _A.rotation.w == _B.rotation.w;
}

// ---- PhysicsScene ----

PhysicsScene::PhysicsScene()
{
    BulletMemory::Install();
    m_Configuration = std::make_unique<btDefaultCollisionConfiguration>();
    m_Dispatcher = std::make_unique<btCollisionDispatcher>(m_Configuration.get());
    m_Broadphase = std::make_unique<btDbvtBroadphase>();
    m_Solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    // The world keeps bare pointers to these parts, so they have to outlive it. The destructor
    // resets the world first for that reason.
    m_World = std::make_unique<ArenaDynamicsWorld>(m_Dispatcher.get(), m_Broadphase.get(), m_Solver.get(),
                                                   m_Configuration.get());
    m_World->setGravity(btVector3(0.0f, -9.81f, 0.0f));
    // Static colliders only move when code moves them; their boxes are refreshed then, not every step.
    m_World->setForceUpdateAllAabbs(false);
    m_Filter = std::make_unique<ArenaOverlapFilter>();
    // The pair cache holds a bare pointer as well; m_Filter keeps the callback alive.
    m_World->getPairCache()->setOverlapFilterCallback(m_Filter.get());
    // One mask per layer, with a bit for each layer it collides with. All bits set means that
    // nothing is ignored at the start.
    m_CollidesWith.fill(0xffffffffu);
    m_DampingStep = Time::fixedDeltaTime();
}

// Clear cuts the components loose, so none keeps a pointer to a state of this scene, and the world
// then goes while its dispatcher, broadphase and solver still exist.
PhysicsScene::~PhysicsScene()
{
    Clear();
    m_World.reset();
}

// Takes everything out of Bullet first, with constraints leading because dropping one edits its
// bodies' lists, and only then retires the states. The components end up with no state and no
// scene, as if each had been removed, but without queueing rebuilds for bodies that are about to
// go.
void PhysicsScene::Clear()
{
    for (auto& joint : m_Joints)
    {
        DropConstraint(*joint);
        joint->joint->m_State = nullptr;
        joint->joint->m_Scene = nullptr;
    }
    for (auto& state : m_Colliders)
    {
        // A collider inside a compound has no object of its own and leaves the world with its body
        // below.
        if (state->object)
        {
            Unwatch(*state);
            m_World->removeCollisionObject(state->object.get());
        }
        state->collider->m_State = nullptr;
        state->collider->m_Scene = nullptr;
    }
    for (auto& body : m_Bodies)
    {
        RemoveBodyFromWorld(*body);
        body->rigidbody->m_State = nullptr;
        body->rigidbody->m_Scene = nullptr;
    }
    // Joints and colliders first: they may point at a body.
    while (!m_Joints.empty())
        RetireState(m_Joints, m_Joints.size() - 1, m_SpareJoints);
    while (!m_Colliders.empty())
        RetireState(m_Colliders, m_Colliders.size() - 1, m_SpareColliders);
    while (!m_Bodies.empty())
        RetireState(m_Bodies, m_Bodies.size() - 1, m_SpareBodies);
    // The prepared components go with the scene.
    m_PromisedColliders = m_PromisedBodies = m_PromisedJoints = 0;
    m_PendingColliders.clear();
    m_Moved.clear();
    m_DirtyBodies.clear();
    m_WriteOrder.clear();
    m_Triggers.clear();
    m_Touching.clear();
    m_NextTouching.clear();
    m_Found.clear();
    if (!m_Delivering) // a callback that unloads the scene must not pull the events from under the loop
    {
        m_Events.clear();
        m_EventContacts.clear();
    }
    // Dropping the constraints above has set the dirty flags, yet nothing is left to build.
    m_Dirty = m_JointsDirty = m_WriteOrderDirty = false;
}

// ---- registration ----

void PhysicsScene::Add(Collider& _Collider)
{
    // A component holds one state at a time, so adding it again changes nothing.
    if (_Collider.m_State)
        return;
    ColliderState& state = TakeStateFor(_Collider.m_SparePromised, m_Colliders, m_SpareColliders, m_PromisedColliders);
    state.collider = &_Collider;
    state.transform = &_Collider.transform();
    state.owner = &_Collider.gameObject();
    state.id = _Collider.GetInstanceID();
    _Collider.m_State = &state;
    _Collider.m_Scene = this;
    // The shape is not built here but at the next flush, so adding many colliders to one body
    // costs a single rebuild of its compound.
    MarkPending(state);
}

// Detaching marks the collider's old body dirty, so its compound is rebuilt without it. Pending
// and pair entries are dropped while the state still holds its id, since retiring it wipes the
// fields.
void PhysicsScene::Remove(Collider& _Collider)
{
    ColliderState* state = _Collider.m_State;
    if (!state)
        return;
    DetachCollider(*state);
    if (state->pending)
        std::erase(m_PendingColliders, state);
    ForgetPairs(state->id);
    RetireState(m_Colliders, state->index, m_SpareColliders);
    _Collider.m_State = nullptr;
    _Collider.m_Scene = nullptr;
}

void PhysicsScene::ColliderChanged(Collider& _Collider)
{
    if (_Collider.m_State)
        MarkPending(*_Collider.m_State);
}

// The Bullet body is made at the next flush. Joints are marked too, because one that waited for
// this body can now be built.
void PhysicsScene::Add(Rigidbody& _Body)
{
    if (_Body.m_State)
        return;
    BodyState& state = TakeStateFor(_Body.m_SparePromised, m_Bodies, m_SpareBodies, m_PromisedBodies);
    state.rigidbody = &_Body;
    state.id = _Body.GetInstanceID();
    state.kinematic = _Body.m_IsKinematic;
    _Body.m_State = &state;
    _Body.m_Scene = this;
    MarkDirty(state);
    m_WriteOrderDirty = true;
    m_JointsDirty = true;
    // Colliders below may have been static or part of a body further up: they join this one.
    MarkSubtreePending(_Body.gameObject());
}

// Undoes the body's ties in order: joints, then colliders, then the world and the lists that point
// at the state. Retiring comes last because it frees the Bullet body.
void PhysicsScene::Remove(Rigidbody& _Body)
{
    BodyState* state = _Body.m_State;
    if (!state)
        return;
    // DropConstraint erases the joint from this list, which is what ends the loop. The joint keeps
    // its own state and is tried again if the body returns.
    while (!state->joints.empty())
        DropConstraint(*state->joints.back());
    if (state->body)
    {
        // The velocities go back to the component, from which BuildBody takes them if the body is
        // added again.
        _Body.m_Velocity = ToVector3(state->body->getLinearVelocity());
        _Body.m_AngularVelocity = ToVector3(state->body->getAngularVelocity());
    }
    // Its colliders become static, or join a body further up, at the next flush.
    for (auto& collider : m_Colliders)
        if (collider->body == state)
        {
            DetachCollider(*collider);
            MarkPending(*collider);
        }
    RemoveBodyFromWorld(*state);
    // Detaching the colliders above may have marked this very body dirty, so the list has to be
    // cleaned after that loop or the next flush would use a retired state.
    if (state->dirty)
        std::erase(m_DirtyBodies, state);
    std::erase(m_WriteOrder, state);
    RetireState(m_Bodies, state->index, m_SpareBodies);
    _Body.m_State = nullptr;
    _Body.m_Scene = nullptr;
}

// Only queues the joint; Flush builds it once the bodies it needs are in the world.
void PhysicsScene::Add(Joint& _Joint)
{
    if (_Joint.m_State)
        return;
    JointState& state = TakeStateFor(_Joint.m_SparePromised, m_Joints, m_SpareJoints, m_PromisedJoints);
    state.joint = &_Joint;
    _Joint.m_State = &state;
    _Joint.m_Scene = this;
    m_JointsDirty = true;
    m_Dirty = true;
}

void PhysicsScene::Remove(Joint& _Joint)
{
    JointState* state = _Joint.m_State;
    if (!state)
        return;
    DropConstraint(*state);
    RetireState(m_Joints, state->index, m_SpareJoints);
    _Joint.m_State = nullptr;
    _Joint.m_Scene = nullptr;
}

// The settings are read when a constraint is built, so dropping it is enough: the next flush makes
// a new one from the current values.
void PhysicsScene::JointChanged(Joint& _Joint)
{
    if (_Joint.m_State)
        DropConstraint(*_Joint.m_State);
}

// The flag keeps a collider from entering the list twice, however many changes it sees before a
// flush. Remove uses the same flag to know whether the list must be searched.
void PhysicsScene::MarkPending(ColliderState& _State)
{
    if (!_State.pending)
    {
        _State.pending = true;
        m_PendingColliders.push_back(&_State);
    }
    m_Dirty = true;
}

// Same scheme as for colliders: at most one entry per body, so several changed colliders lead to
// one rebuild.
void PhysicsScene::MarkDirty(BodyState& _State)
{
    if (!_State.dirty)
    {
        _State.dirty = true;
        m_DirtyBodies.push_back(&_State);
    }
    m_Dirty = true;
}

// Colliders under a nested body are queued too; FindBody simply gives them the same nearer body
// again.
void PhysicsScene::MarkSubtreePending(const GameObject& _Root)
{
    m_Subtree.clear();
    _Root.GetComponentsInChildren<Collider>(m_Subtree);
    for (Collider* collider : m_Subtree)
        if (collider->m_State && collider->m_Scene == this)
            MarkPending(*collider->m_State);
}

// The nearest registered body wins, starting at the collider's own object. A Rigidbody that is not
// in this scene is passed over and the walk continues upwards.
BodyState* PhysicsScene::FindBody(const Collider& _Collider) const
{
    for (const Transform* t = &_Collider.transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>())
            if (rb->m_State && rb->m_Scene == this)
                return rb->m_State;
    return nullptr;
}

// ---- building ----

void PhysicsScene::Flush()
{
    if (!m_Dirty)
        return;
    // Reset before the work, since the work sets it again through MarkDirty and DropConstraint.
    // The next call may then find the flag set and the lists empty, which does no harm.
    m_Dirty = false;
    // Colliders first: each picks its body, and the bodies then rebuild their compounds.
    for (size_t i = 0; i < m_PendingColliders.size(); ++i)
    {
        ColliderState& state = *m_PendingColliders[i];
        state.pending = false;
        // Detaching comes first, so a collider that changes hands gets both its old body and its
        // new one into the dirty list that is worked through below.
        DetachCollider(state);
        BuildCollider(state);
    }
    m_PendingColliders.clear();
    for (size_t i = 0; i < m_DirtyBodies.size(); ++i)
    {
        BodyState& state = *m_DirtyBodies[i];
        state.dirty = false;
        // The Bullet body is made once, at the first flush after Add; later flushes only exchange
        // its shape, mass and frame.
        if (!state.body)
            BuildBody(state);
        RebuildCompound(state);
    }
    m_DirtyBodies.clear();
    if (m_WriteOrderDirty)
        SortWriteOrder();
    if (m_JointsDirty)
    {
        // Joints need both bodies in the world, so they follow the rebuilds. One that cannot be
        // built yet keeps needsBuild and is tried again when a body is added or a constraint is
        // dropped.
        m_JointsDirty = false;
        for (auto& joint : m_Joints)
            if (joint->needsBuild)
                TryBuildJoint(*joint);
    }
}

// For callers that need the Bullet body at once: a missing body or an outdated compound triggers
// the flush early.
btRigidBody* PhysicsScene::BuiltBody(BodyState& _State)
{
    if (!_State.body || _State.dirty)
        Flush();
    return _State.body.get();
}

// Expects a detached state. A solid collider on a body only joins that body's list and enters the
// world with the compound; the others get a collision object here.
void PhysicsScene::BuildCollider(ColliderState& _State)
{
    const Collider& collider = *_State.collider;
    _State.pose = WorldPose(collider.transform());
    _State.poseChangeCount = 0;
    _State.layer = collider.layer();
    _State.trigger = collider.isTrigger();
    // The offset is already in world units, so the code below turns it by the pose's rotation
    // without scaling it again.
    _State.dims = MeasureShape(collider, _State.pose.scale, _State.offset);
    _State.shape = MakeShape(collider, _State.dims, _State.pose.scale);
    // The collider stays registered but has neither body nor object, so the polls pass it by until
    // it is marked again.
    if (!_State.shape)
        return;
    _State.body = FindBody(collider);
    if (_State.body && !_State.trigger)
    {
        _State.inCompound = true;
        _State.body->colliders.push_back(&_State);
        MarkDirty(*_State.body);
        return;
    }
    // Static colliders and the triggers of bodies have objects of their own that follow their transforms.
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(_State.shape.get());
    object->setUserPointer(&_State);
    // Describe reads this index to know that the user pointer is a ColliderState and not a
    // BodyState.
    object->setUserIndex(static_cast<int>(ObjectKind::Collider));
    object->setFriction(c_Friction);
    object->setWorldTransform(ToBt(_State.pose.position + _State.pose.rotation * _State.offset, _State.pose.rotation));
    // A body's trigger follows a moving transform and is therefore kinematic; a collider without a
    // body is static, which PollCollider later checks to decide whether to wake others.
    int flags = _State.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (_State.trigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    object->forceActivationState(_State.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    // Masking with 31 keeps the shift within the 32 bits. Layer 3 gives group 8.
    const uint32_t group = 1u << (_State.layer & 31);
    m_World->addCollisionObject(object.get(), static_cast<int>(group), static_cast<int>(CollisionMask(_State.layer)));
    _State.object = std::move(object);
    Watch(_State);
    if (_State.trigger)
        m_Triggers.push_back(&_State);
    // A new static collider may have appeared inside or beneath sleeping bodies, which would
    // otherwise not react to it.
    if (!_State.body)
    {
        const btBroadphaseProxy* proxy = _State.object->getBroadphaseHandle();
        WakeBodiesIn(proxy->m_aabbMin, proxy->m_aabbMax);
    }
}

// The inverse of BuildCollider, and harmless on a collider that was not built. The shape itself
// stays with the state until it is replaced or the state is retired.
void PhysicsScene::DetachCollider(ColliderState& _State)
{
    if (_State.inCompound && _State.body)
    {
        // The compound is rebuilt without it at the next flush; until then the body is out of the world.
        BodyState& body = *_State.body;
        // Bodies leaning on this one are woken while its broadphase box can still be read, since
        // removal destroys the proxy.
        if (body.inWorld)
        {
            const btBroadphaseProxy* proxy = body.body->getBroadphaseHandle();
            WakeBodiesIn(proxy->m_aabbMin, proxy->m_aabbMax);
        }
        RemoveBodyFromWorld(body);
        // The body points either at the compound freed on the next line or, with a single
        // collider, straight at that collider's shape, which may soon be freed too. The empty
        // shape keeps it from holding a dead pointer.
        if (body.body)
            body.body->setCollisionShape(&m_EmptyShape);
        body.compound.reset();
        std::erase(body.colliders, &_State);
        MarkDirty(body);
    }
    else if (_State.object)
    {
        const btBroadphaseProxy* proxy = _State.object->getBroadphaseHandle();
        // Copied by value, because the proxy is gone after the removal and the box is still needed
        // to wake the neighbours.
        const btVector3 lo = proxy->m_aabbMin, hi = proxy->m_aabbMax;
        m_World->removeCollisionObject(_State.object.get());
        _State.object.reset();
        Unwatch(_State);
        if (_State.trigger)
            std::erase(m_Triggers, &_State);
        // Bodies resting on it must notice it has gone.
        WakeBodiesIn(lo, hi);
    }
    _State.inCompound = false;
    _State.body = nullptr;
    _State.childIndex = -1;
}

void PhysicsScene::BuildBody(BodyState& _State)
{
    const Rigidbody& rb = *_State.rigidbody;
    btRigidBody::btRigidBodyConstructionInfo info(rb.m_Mass, nullptr, &m_EmptyShape, btVector3(1, 1, 1));
    info.m_friction = c_Friction;
    _State.body = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *_State.body;
    body.setUserPointer(&_State);
    body.setUserIndex(static_cast<int>(ObjectKind::Body));
    body.setSleepingThresholds(0.1f, 0.1f);
    _State.kinematic = rb.m_IsKinematic;
    ApplyDamping(_State);
    // Must come before the velocities below, which are multiplied by the factors set here so that
    // frozen axes start at rest.
    ApplyFactors(_State);
    if (!_State.kinematic)
    {
        body.setLinearVelocity(ToBt(rb.m_Velocity) * body.getLinearFactor());
        body.setAngularVelocity(ToBt(rb.m_AngularVelocity) * body.getAngularFactor());
    }
}

// Works out the body's shape, centre of mass and inertia from its current colliders, then puts it
// back in the world at the pivot's pose. The body is taken out first because its box, group and
// mask are set when it is added.
void PhysicsScene::RebuildCompound(BodyState& _State)
{
    RemoveBodyFromWorld(_State);
    btRigidBody& body = *_State.body;
    const Transform& pivotTransform = _State.rigidbody->transform();
    const Pose pivot = WorldPose(pivotTransform);
    const Quaternion toLocal = Quaternion::Inverse(pivot.rotation);
    // Sorting by id makes the child order, and so childIndex, independent of the order in which
    // the colliders were attached.
    std::sort(_State.colliders.begin(), _State.colliders.end(),
              [](const ColliderState* _A, const ColliderState* _B) { return _A->id < _B->id; });

    // Each child's pose in the pivot's frame, and its share of the mass by volume.
    using Child = CompoundChild;
    std::vector<Child>& children = m_Children;
    children.clear();
    float totalVolume = 0.0f;
    for (ColliderState* c : _State.colliders)
    {
        const Transform& t = *c->transform;
        c->pose = &t == &pivotTransform ? pivot : WorldPose(t);
        c->poseChangeCount = 0;
        const Vector3 center = c->pose.position + c->pose.rotation * c->offset;
        // The shape's centre and rotation in the pivot's frame. The volume has a tiny floor so
        // that the total cannot be zero when the shares are divided by it.
        const Child child{toLocal * (center - pivot.position), toLocal * c->pose.rotation,
                          std::max(ShapeVolume(c->dims, *c->shape), 1e-9f)};
        totalVolume += child.volume;
        children.push_back(child);
    }
    // One collider: the body takes the shape's own frame and inertia. Several: a compound around their
    // centre of mass, with principal inertia summed from each child turned into the body's axes.
    Vector3 inertia = Vector3::one() * 0.1f;
    btTransform offset = btTransform::getIdentity();
    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = &m_EmptyShape;
    if (children.size() == 1)
    {
        // The body's frame becomes the shape's frame, so the shape needs no compound around it.
        // Asking for the inertia of mass 1 lets a later change of mass just scale the result.
        offset = ToBt(children[0].position, children[0].rotation);
        shape = _State.colliders[0]->shape.get();
        btVector3 own;
        shape->calculateLocalInertia(1.0f, own);
        inertia = ToVector3(own);
        _State.colliders[0]->childIndex = 0;
    }
    else if (children.size() > 1)
    {
        Vector3 com;
        // The mean of the positions weighted by volume: volumes 1 and 3 at x = 0 and x = 4 put the
        // centre at x = 3.
        for (const Child& child : children)
            com += child.position * (child.volume / totalVolume);
        // No rotation, so the body's axes stay parallel to the pivot's and only the origin moves
        // to the centre of mass.
        offset = btTransform(btQuaternion::getIdentity(), ToBt(com));
        compound = std::make_unique<btCompoundShape>(false, static_cast<int>(children.size()));
        inertia = Vector3::zero();
        for (size_t i = 0; i < children.size(); ++i)
        {
            const Child& child = children[i];
            const float share = child.volume / totalVolume;
            btVector3 own;
            // Each child is given its share as mass. The shares add up to 1, so the sum is again
            // the inertia of a body of mass 1.
            _State.colliders[i]->shape->calculateLocalInertia(share, own);
            const btMatrix3x3 r(ToBt(child.rotation));
            const Vector3 d = child.position - com;
            for (int axis = 0; axis < 3; ++axis)
            {
                // One diagonal entry of R * I * R^T, the child's own inertia seen along the body's
                // axis. The other entries are left out, as a Bullet body stores three inertia
                // values.
                float value = 0.0f;
                for (int k = 0; k < 3; ++k)
                    value += r[axis][k] * r[axis][k] * own[k];
                // Adds the parallel axis term. A share of 0.25 at d = (-3, 0, 0) adds nothing
                // about x and 0.25 * 9 = 2.25 about y and z.
                inertia[axis] += value + share * (d.sqrMagnitude() - d[axis] * d[axis]);
            }
            // Bullet takes a body's origin as its centre of mass, so the children are placed
            // relative to it.
            compound->addChildShape(ToBt(child.position - com, child.rotation), _State.colliders[i]->shape.get());
            _State.colliders[i]->childIndex = static_cast<int>(i);
        }
        shape = compound.get();
    }
    // Bullet reads a zero inertia component as an axis that cannot turn, so each one is kept above
    // zero.
    for (int axis = 0; axis < 3; ++axis)
        inertia[axis] = std::max(inertia[axis], 1e-6f);

    // The body gets its new shape before the next line frees the old compound, so it does not
    // point at a freed one in between.
    body.setCollisionShape(shape);
    _State.compound = std::move(compound);
    _State.offset = offset;
    _State.offsetInverse = offset.inverse();
    _State.unitInertia = inertia;
    const btTransform world = BodyFrame(_State, pivot.position, pivot.rotation);
    body.setWorldTransform(world);
    // Bullet derives a kinematic body's velocity from the difference between these two transforms;
    // setting both keeps the rebuild from looking like a move.
    body.setInterpolationWorldTransform(world);
    // Remembered so that WriteBack skips the body as long as the simulation has not moved it.
    _State.written = world;
    _State.pose = pivot;
    _State.poseChangeCount = 0;
    AddBodyToWorld(_State);
    // Joint frames were relative to the old centre of mass.
    while (!_State.joints.empty())
        DropConstraint(*_State.joints.back());
}

// Takes mass, kinematic state and layers from the components at this moment, so taking a body out
// and adding it again applies changes to them.
void PhysicsScene::AddBodyToWorld(BodyState& _State)
{
    if (_State.inWorld)
        return;
    btRigidBody& body = *_State.body;
    _State.kinematic = _State.rigidbody->m_IsKinematic;
    int flags =
        body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (_State.kinematic)
    {
        // Mass 0 marks the body static in Bullet; the kinematic flag set after it wins.
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setCollisionFlags(flags);
        body.forceActivationState(DISABLE_DEACTIVATION);
    }
    else
    {
        body.setCollisionFlags(flags);
        // The stored inertia is for mass 1 and grows in proportion: 0.1 at mass 5 becomes 0.5.
        body.setMassProps(_State.rigidbody->m_Mass, ToBt(_State.unitInertia * _State.rigidbody->m_Mass));
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0.0f);
    }
    body.updateInertiaTensor();
    // One proxy stands for all of the body's colliders, so it carries the union of their layers:
    // layers 1 and 3 give 2 | 8 = 10. A body without colliders ends with 0 for both and therefore
    // gets no pairs.
    uint32_t group = 0, mask = 0;
    for (const ColliderState* c : _State.colliders)
    {
        group |= 1u << (c->layer & 31);
        mask |= CollisionMask(c->layer);
    }
    m_World->addRigidBody(&body, static_cast<int>(group), static_cast<int>(mask));
    _State.inWorld = true;
    // Follows the add and the mass: addRigidBody may set the world's gravity itself, and Bullet
    // stores gravity as a force that depends on the mass.
    ApplyGravity(_State);
}

void PhysicsScene::RemoveBodyFromWorld(BodyState& _State)
{
    if (!_State.inWorld)
        return;
    m_World->removeRigidBody(_State.body.get());
    _State.inWorld = false;
}

// Parents come before children, because writing a parent's pose carries its children along and
// would spoil one written earlier. Bodies of equal depth go by id, which keeps the order
// repeatable.
void PhysicsScene::SortWriteOrder()
{
    m_WriteOrderDirty = false;
    m_WriteOrder.clear();
    for (auto& body : m_Bodies)
    {
        body->depth = Depth(body->rigidbody->transform());
        m_WriteOrder.push_back(body.get());
    }
    std::sort(m_WriteOrder.begin(), m_WriteOrder.end(),
              [](const BodyState* _A, const BodyState* _B)
              { return _A->depth != _B->depth ? _A->depth < _B->depth : _A->id < _B->id; });
}

// ---- body settings ----

void PhysicsScene::ApplyMass(BodyState& _State)
{
    // A body outside the world needs nothing now, as AddBodyToWorld reads the mass from the
    // component. A kinematic one has to keep Bullet's mass of 0.
    if (!_State.body || _State.kinematic || !_State.inWorld)
        return;
    const float mass = _State.rigidbody->m_Mass;
    _State.body->setMassProps(mass, ToBt(_State.unitInertia * mass));
    _State.body->updateInertiaTensor();
    ApplyGravity(_State);
}

void PhysicsScene::ApplyDamping(BodyState& _State)
{
    if (!_State.body)
        return;
    const float step = Time::fixedDeltaTime();
    _State.body->setDamping(DampingFor(_State.rigidbody->m_Drag, step),
                            DampingFor(_State.rigidbody->m_AngularDrag, step));
}

// The flag also keeps the world from giving the body its own gravity when it is added or when the
// world's gravity changes. The gravity set earlier has to be zeroed separately.
void PhysicsScene::ApplyGravity(BodyState& _State)
{
    if (!_State.body)
        return;
    btRigidBody& body = *_State.body;
    if (_State.rigidbody->m_UseGravity)
    {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(m_World->getGravity());
    }
    else
    {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
}

// Each frozen axis gets factor 0, the others 1. Bullet applies the factors to new impulses, so
// motion already present along a frozen axis is removed here too.
void PhysicsScene::ApplyFactors(BodyState& _State)
{
    if (!_State.body)
        return;
    const RigidbodyConstraints c = _State.rigidbody->m_Constraints;
    auto factor = [c](RigidbodyConstraints _Flag) { return HasFlag(c, _Flag) ? 0.0f : 1.0f; };
    const btVector3 linear(factor(RigidbodyConstraints::FreezePositionX), factor(RigidbodyConstraints::FreezePositionY),
                           factor(RigidbodyConstraints::FreezePositionZ));
    const btVector3 angular(factor(RigidbodyConstraints::FreezeRotationX),
                            factor(RigidbodyConstraints::FreezeRotationY),
                            factor(RigidbodyConstraints::FreezeRotationZ));
    btRigidBody& body = *_State.body;
    body.setLinearFactor(linear);
    body.setAngularFactor(angular);
    body.setLinearVelocity(body.getLinearVelocity() * linear);
    body.setAngularVelocity(body.getAngularVelocity() * angular);
}

// A built body leaves the world and enters again, since mass, flags and activation state are set
// on the way in. It starts the new mode at rest.
void PhysicsScene::KinematicChanged(BodyState& _State)
{
    if (!_State.body)
    {
        _State.kinematic = _State.rigidbody->m_IsKinematic;
        return;
    }
    const bool wasInWorld = _State.inWorld;
    RemoveBodyFromWorld(_State);
    btRigidBody& body = *_State.body;
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    // Without this, a body turned kinematic could get a velocity from an older interpolation pose.
    body.setInterpolationWorldTransform(body.getWorldTransform());
    if (wasInWorld)
        AddBodyToWorld(_State);
    else
        _State.kinematic = _State.rigidbody->m_IsKinematic;
}

// ---- joints ----

void PhysicsScene::DropConstraint(JointState& _State)
{
    // The world lets go of the constraint before it is freed, and both bodies forget the joint.
    // Callers that loop until a body's joint list is empty depend on that erase. A joint that was
    // not built is merely marked for another try.
    if (_State.constraint)
    {
        m_World->removeConstraint(_State.constraint.get());
        if (_State.bodyA)
            std::erase(_State.bodyA->joints, &_State);
        if (_State.bodyB)
            std::erase(_State.bodyB->joints, &_State);
        _State.constraint.reset();
    }
    _State.bodyA = _State.bodyB = nullptr;
    _State.needsBuild = true;
    m_JointsDirty = true;
    m_Dirty = true;
}

// Makes the constraint from the bodies' present poses, so the pose at build time is the joint's
// rest pose. When a body is missing it returns with needsBuild still set; setup errors are logged
// once per state so that retries do not repeat them.
void PhysicsScene::TryBuildJoint(JointState& _State)
{
    Joint& joint = *_State.joint;
    const std::string& name = joint.gameObject().name();
    Rigidbody* own = joint.GetComponent<Rigidbody>();
    if (!own)
    {
        if (!_State.errorLogged)
            Log::Error("A joint on \"" + name + "\" needs a Rigidbody on the same object; it holds nothing");
        _State.errorLogged = true;
        return;
    }
    if (!own->m_State || own->m_Scene != this || !own->m_State->inWorld)
        return;
    BodyState* a = own->m_State;
    BodyState* b = nullptr;
    // The flag tells a joint that is meant to hold to the world from one whose connected body has
    // gone. The latter must wait and not become pinned in place.
    if (joint.m_HasConnectedBody)
    {
        Rigidbody* other = joint.connectedBody();
        if (!other || !other->m_State || other->m_Scene != this || !other->m_State->inWorld)
            return; // destroyed or inactive: it holds again once the body is back
        b = other->m_State;
        if (b == a)
        {
            if (!_State.errorLogged)
                Log::Error("A joint on \"" + name + "\" is connected to its own body; it holds nothing");
            _State.errorLogged = true;
            return;
        }
    }

    // The joint's frame in world space: the anchor, with x along the main axis.
    const Transform& t = joint.transform();
    const Quaternion rotation = t.rotation();
    const Vector3 anchor = t.TransformPoint(joint.anchor());
    Vector3 axis = (rotation * joint.axis()).normalized();
    // An axis of no length cannot define a frame, so the object's own x axis takes its place.
    if (axis == Vector3::zero())
        axis = rotation * Vector3::right();
    const auto* character = dynamic_cast<const CharacterJoint*>(&joint);
    Vector3 secondary = rotation * (character ? character->swingAxis() : AnyPerpendicular(joint.axis()));
    // Removes the part along the main axis so the two are perpendicular: axis (1, 0, 0) with (0.6,
    // 0.8, 0) leaves (0, 0.8, 0), normalized to (0, 1, 0). If nothing is left because they were
    // parallel, any perpendicular serves.
    secondary = (secondary - axis * Vector3::Dot(secondary, axis)).normalized();
    if (secondary == Vector3::zero())
        secondary = AnyPerpendicular(axis);
    const Vector3 third = Vector3::Cross(axis, secondary);

    // Joined to the world, the other side is Bullet's fixed body, which sits at the origin.
    const btTransform toA = a->body->getWorldTransform().inverse();
    const btTransform toB = b ? b->body->getWorldTransform().inverse() : btTransform::getIdentity();
    btRigidBody& bodyA = *a->body;
    btRigidBody& bodyB = b ? *b->body : btTypedConstraint::getFixedBody();
    std::unique_ptr<btTypedConstraint> constraint;
    if (const auto* hinge = dynamic_cast<const HingeJoint*>(&joint))
    {
        // Bullet turns a hinge around the frame's z axis.
        const btTransform frame(Basis(secondary, third, axis), ToBt(anchor));
        auto c = std::make_unique<btHingeConstraint>(bodyA, bodyB, toA * frame, toB * frame);
        // Bullet expects radians. Without this call the hinge keeps its default of turning freely.
        if (hinge->useLimits())
            c->setLimit(hinge->limits().min * Mathf::Deg2Rad, hinge->limits().max * Mathf::Deg2Rad);
        constraint = std::move(c);
    }
    else if (character)
    {
        // Bullet twists around x and swings around z (span 1) and y (span 2); its twist range is symmetric,
        // so A's frame is turned to the middle of the requested range.
        const btTransform frame(Basis(axis, secondary, third), ToBt(anchor));
        const float low = character->lowTwistLimit(), high = character->highTwistLimit();
        // Limits of -20 and 70 degrees give a middle of 25 and a span of 45 to either side. The
        // span cannot go below zero, even with the limits in reverse order.
        const float middle = (low + high) * 0.5f * Mathf::Deg2Rad;
        const float twistSpan = std::max(0.0f, (high - low) * 0.5f) * Mathf::Deg2Rad;
        const btTransform inA = toA * frame * btTransform(btQuaternion(btVector3(1, 0, 0), middle));
        auto c = std::make_unique<btConeTwistConstraint>(bodyA, bodyB, inA, toB * frame);
        // swing2 goes first because Bullet's first span is the swing around z, the third axis;
        // swing1 belongs to y, which holds the swing axis.
        c->setLimit(character->swing2Limit() * Mathf::Deg2Rad, character->swing1Limit() * Mathf::Deg2Rad, twistSpan);
        constraint = std::move(c);
    }
    else
    {
        const btTransform frame(Basis(axis, secondary, third), ToBt(anchor));
        // Any other kind of joint is held rigidly in the relative pose the two sides have now.
        constraint = std::make_unique<btFixedConstraint>(bodyA, bodyB, toA * frame, toB * frame);
    }
    // The second argument turns collisions between the linked bodies off, hence the negation.
    m_World->addConstraint(constraint.get(), !joint.enableCollision());
    _State.constraint = std::move(constraint);
    _State.bodyA = a;
    _State.bodyB = b;
    // Listed with both bodies, so that rebuilding or removing either one drops the constraint.
    a->joints.push_back(&_State);
    if (b)
        b->joints.push_back(&_State);
    _State.needsBuild = false;
}

// ---- stepping ----

void PhysicsScene::WakeBodiesIn(const btVector3& _Min, const btVector3& _Max)
{
    // The bodies whose broadphase boxes overlap the box, as a walk of the broadphase would find them,
    // without visiting the floor's many static leaves (a titan's arm moves over hundreds every step).
    const btDbvtVolume box = btDbvtVolume::FromMM(_Min, _Max);
    for (const auto& state : m_Bodies)
    {
        if (!state->inWorld)
            continue;
        btRigidBody& body = *state->body;
        const auto* proxy = static_cast<const btDbvtProxy*>(body.getBroadphaseHandle());
        // Static and kinematic bodies do not sleep and wake by contact, so they are passed over.
        // The leaf's volume is the box the broadphase tree itself uses.
        if (!body.isStaticOrKinematicObject() && proxy && proxy->leaf && Intersect(proxy->leaf->volume, box))
            body.activate(true);
    }
}

// Runs inside the transform's change, so it only notes the collider. The flag keeps it to one
// entry until the next poll.
void ColliderState::OnTransformChanged(const Transform&)
{
    if (moved)
        return;
    moved = true;
    movedList->push_back(this);
}

void PhysicsScene::Watch(ColliderState& _State)
{
    // Set before the watcher is told below, which pushes through this pointer. Unwatch also reads
    // it to tell whether the collider is watched at all.
    _State.movedList = &m_Moved;
    _State.transform->AddWatcher(_State);
    // Checked at the next poll, as a collider that moved.
    _State.OnTransformChanged(*_State.transform);
}

void PhysicsScene::Unwatch(ColliderState& _State)
{
    if (!_State.movedList)
        return;
    _State.transform->RemoveWatcher(_State);
    // The list holds bare pointers, so a collider that stops being watched must leave it before
    // its state is reused.
    if (_State.moved)
        std::erase(m_Moved, &_State);
    _State.moved = false;
    _State.movedList = nullptr;
}

// Brings moves, layer changes and scale changes made by code into the simulation. Moves are
// applied at once, while anything that needs a new shape or proxy is only queued, so a Flush has
// to follow.
void PhysicsScene::PollTransforms()
{
    // Only the colliders that told of a change, in the order of m_Colliders, as a walk over all of them
    // would meet them: boxes are then refreshed and sleepers woken in the same order.
    std::sort(m_Moved.begin(), m_Moved.end(),
              [](const ColliderState* _A, const ColliderState* _B) { return _A->index < _B->index; });
    for (ColliderState* state : m_Moved)
    {
        state->moved = false;
        PollCollider(*state);
    }
    m_Moved.clear();

    for (auto& owned : m_Bodies)
    {
        BodyState& state = *owned;
        // A dirty body is rebuilt from fresh poses at the flush, so comparing it here would be
        // wasted.
        if (state.dirty || !state.inWorld)
            continue;
        const Transform& pivotTransform = state.rigidbody->transform();
        // An unchanged pivot still has the pose taken with this count (written back after the last step,
        // say), so it needs neither the walk up its parents nor the comparison.
        const uint64_t changeCount = pivotTransform.changeCount();
        const bool moved = changeCount != state.poseChangeCount;
        const Pose pose = moved ? WorldPose(pivotTransform) : state.pose;
        // Shapes have the world scale baked in, so scaling the pivot calls for new shapes in the
        // whole compound.
        const bool rescaled = moved && !SameScale(pose.scale, state.pose.scale);
        for (ColliderState* c : state.colliders)
        {
            if (c->owner->layer() != c->layer || rescaled)
            {
                MarkPending(*c);
                continue;
            }
            const Transform& t = *c->transform;
            // A collider on the pivot's own object moves with the body, and its scale was covered
            // by the check above.
            if (&t == &pivotTransform)
                continue;
            const uint64_t childCount = t.changeCount();
            if (childCount == c->poseChangeCount)
                continue;
            // World scales are compared, which also catches scaling of an object between the child
            // and the pivot. If the scale is unchanged, the count is noted so the walk is not
            // repeated next time.
            if (SameScale(WorldPose(t).scale, c->pose.scale))
                c->poseChangeCount = childCount;
            else
                MarkPending(*c);
        }
        if (!moved)
            continue;
        state.poseChangeCount = changeCount;
        if (SamePlace(pose, state.pose))
            continue;
        // A kinematic body gets its velocity from this move during the step; a dynamic one is teleported.
        btRigidBody& body = *state.body;
        const btTransform world = BodyFrame(state, pose.position, pose.rotation);
        body.setWorldTransform(world);
        // A kinematic body keeps its old interpolation pose, so Bullet sees the distance: 0.1
        // units in a step of 0.02 becomes a velocity of 5. For a dynamic body both poses are set,
        // so the jump adds no speed.
        if (!state.kinematic)
        {
            body.setInterpolationWorldTransform(world);
            body.activate(true);
        }
        // Keeping both values makes the next poll and the next write-back see the body as unmoved.
        state.pose = pose;
        state.written = world;
    }
}

// Handles a collider with an object of its own. Those in a compound have none and are covered by
// their body's poll.
void PhysicsScene::PollCollider(ColliderState& _State)
{
    if (_State.pending || !_State.object)
        return;
    // The layer sits in the proxy's group and mask, which are fixed when the object is added, so
    // it has to be made anew.
    if (_State.owner->layer() != _State.layer)
    {
        MarkPending(_State);
        return;
    }
    // Reading the count here is what has the transform tell of its next change.
    const uint64_t changeCount = _State.transform->changeCount();
    if (changeCount == _State.poseChangeCount)
        return;
    const Pose pose = WorldPose(*_State.transform);
    if (!SameScale(pose.scale, _State.pose.scale))
    {
        MarkPending(_State);
        return;
    }
    _State.poseChangeCount = changeCount;
    if (SamePlace(pose, _State.pose))
        return;
    btCollisionObject& object = *_State.object;
    const bool isStatic = object.isStaticObject();
    // Wakes bodies at the old place, which may have lost their support, and after the move those
    // at the new place, which may now be pushed. A body's trigger gives no contact response and
    // skips both.
    if (isStatic)
    {
        const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
        WakeBodiesIn(proxy->m_aabbMin, proxy->m_aabbMax);
    }
    object.setWorldTransform(ToBt(pose.position + pose.rotation * _State.offset, pose.rotation));
    // Needed because the world does not refresh the boxes of inactive objects by itself here.
    m_World->updateSingleAabb(&object);
    if (isStatic)
    {
        const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
        WakeBodiesIn(proxy->m_aabbMin, proxy->m_aabbMax);
    }
    _State.pose = pose;
}

// Does the allocating ahead of time for components that will join later, so that their Add, the
// flush and the first steps can work within room already reserved. Components already in the
// simulation or already promised a spare are not counted, so a second call on the same root
// promises nothing new.
void PhysicsScene::Prepare(const GameObject& _Root)
{
    m_Subtree.clear();
    m_SubtreeBodies.clear();
    m_SubtreeJoints.clear();
    _Root.GetComponentsInChildren<Collider>(m_Subtree, true);
    _Root.GetComponentsInChildren<Rigidbody>(m_SubtreeBodies, true);
    _Root.GetComponentsInChildren<Joint>(m_SubtreeJoints, true);
    // A spare promised to each component not in the simulation yet, that no other component may take.
    const auto promise = [](const auto& _Components, size_t& _Promised)
    {
        size_t count = 0;
        for (auto* c : _Components)
            if (!c->m_State && !c->m_SparePromised)
            {
                c->m_SparePromised = true;
                ++count;
            }
        _Promised += count;
        return count;
    };
    // As many spares are added as are promised, so the pool covers the promises and TakeStateFor
    // can keep them apart from what is free.
    const size_t colliders = promise(m_Subtree, m_PromisedColliders);
    AddSpares(m_Colliders, m_SpareColliders, colliders);
    AddSpares(m_Bodies, m_SpareBodies, promise(m_SubtreeBodies, m_PromisedBodies));
    AddSpares(m_Joints, m_SpareJoints, promise(m_SubtreeJoints, m_PromisedJoints));
    // The lists a flush and a step fill, for every body and collider there could be, and a few touching
    // pairs for each new collider.
    m_PendingColliders.reserve(m_Colliders.capacity());
    m_Moved.reserve(m_Colliders.capacity());
    m_DirtyBodies.reserve(m_Bodies.capacity());
    m_WriteOrder.reserve(m_Bodies.capacity());
    m_Triggers.reserve(m_Colliders.capacity());
    // 10 new colliders reserve room for 40 pairs and 160 points.
    const size_t pairs = colliders * c_PreparedPairsPerCollider, points = colliders * c_PreparedPointsPerCollider;
    m_Touching.reserve(m_Touching.capacity() + pairs);
    m_NextTouching.reserve(m_NextTouching.capacity() + pairs);
    m_Events.reserve(m_Events.capacity() + pairs);
    m_Found.reserve(m_Found.capacity() + points);
    m_EventContacts.reserve(m_EventContacts.capacity() + points);
    m_Collision.contacts.reserve(c_PreparedPointsPerCollider);
}

// Polling first, because it queues the rebuilds that the flush then carries out.
void PhysicsScene::SyncTransforms()
{
    PollTransforms();
    Flush();
}

// Each stage uses the result of the one before: moves by code reach Bullet before the simulation,
// and the transforms hold the new poses before contacts are delivered.
void PhysicsScene::Step(float _DeltaTime)
{
    if (_DeltaTime <= 0.0f)
        return;
    PollTransforms();
    Flush();
    if (m_DampingStep != _DeltaTime)
    {
        m_DampingStep = _DeltaTime;
        for (auto& body : m_Bodies)
            ApplyDamping(*body);
    }
    // Taken before the solver runs, since it replaces the velocities with those after the impact.
    for (auto& body : m_Bodies)
        if (body->inWorld)
            body->preStepVelocity = ToVector3(body->body->getLinearVelocity());
    // Zero substeps makes Bullet advance by exactly one step of the given length, with no
    // splitting and no time carried over.
    m_World->stepSimulation(_DeltaTime, 0, _DeltaTime);
    // Bullet works out a kinematic body's velocity from its move during the step, so it can be
    // read only afterwards.
    for (auto& body : m_Bodies)
        if (body->inWorld && body->kinematic)
            body->preStepVelocity = ToVector3(body->body->getLinearVelocity());
    WriteBack();
    FindContacts();
    DeliverContacts();
}

// Copies simulated poses to the transforms of dynamic bodies; kinematic ones are driven by their
// transforms and are left alone.
void PhysicsScene::WriteBack()
{
    for (BodyState* state : m_WriteOrder)
    {
        if (!state->inWorld || state->kinematic)
            continue;
        const btTransform& world = state->body->getWorldTransform();
        // A body that is asleep or did not move costs no transform write and causes no change for
        // its watchers.
        if (world == state->written)
            continue;
        state->written = world;
        // Bullet moves the centre of mass, so the pose is converted back to the object's pivot
        // first.
        const btTransform pivot = PivotFrame(*state);
        Transform& transform = state->rigidbody->transform();
        transform.SetPositionAndRotation(ToVector3(pivot.getOrigin()), ToQuaternion(pivot.getRotation()).normalized());
        // What the transform reads back, so rounding in it is not mistaken for a move by code.
        state->pose = WorldPose(transform);
        state->poseChangeCount = transform.changeCount();
    }
}

// ---- settings ----

Vector3 PhysicsScene::gravity() const { return ToVector3(m_World->getGravity()); }

void PhysicsScene::SetGravity(Vector3 _Gravity)
{
    m_World->setGravity(ToBt(_Gravity));
    for (auto& body : m_Bodies)
        if (body->inWorld && !body->kinematic)
            body->body->activate(true);
}

void PhysicsScene::IgnoreLayerCollision(int _A, int _B, bool _Ignore)
{
    // Each layer is both an index into the table and a shift within 32 bits, so a value outside
    // the range is refused.
    if (_A < 0 || _A > 31 || _B < 0 || _B > 31)
    {
        Log::Error("IgnoreLayerCollision: layers " + std::to_string(_A) + " and " + std::to_string(_B) +
                   " must both be in 0..31");
        return;
    }
    // Without a change there is no need to rebuild the colliders on both layers.
    if (GetIgnoreLayerCollision(_A, _B) == _Ignore)
        return;
    auto set = [this, _Ignore](int _Layer, int _Other)
    {
        uint32_t& mask = m_CollidesWith[static_cast<size_t>(_Layer)];
        // Called once in each direction, which keeps the table symmetric: ignoring 2 and 5 clears
        // bit 5 in layer 2's mask and bit 2 in layer 5's.
        mask = _Ignore ? (mask & ~(1u << _Other)) : (mask | (1u << _Other));
    };
    set(_A, _B);
    set(_B, _A);
    // Proxies on either layer are re-made with the new masks; the pairs they had are dropped.
    for (auto& state : m_Colliders)
        if (state->layer == _A || state->layer == _B)
            MarkPending(*state);
}

// A set bit means that the layers collide, so a clear one is reported as ignored. Layers out of
// range are reported as not ignored.
bool PhysicsScene::GetIgnoreLayerCollision(int _A, int _B) const
{
    if (_A < 0 || _A > 31 || _B < 0 || _B > 31)
        return false;
    return (m_CollidesWith[static_cast<size_t>(_A)] & (1u << _B)) == 0;
}
