#pragma once
// The Bullet side of the simulation, private to engine/physics: game code includes PhysicsWorld.h,
// Rigidbody.h, Collider.h and Joints.h, which never show a Bullet type.
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// World position, rotation and lossy scale of a transform, found in one walk up its parents.
struct Pose
{
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::one();
};
Pose WorldPose(const Transform& _Transform);
// Exact comparisons: any change made by code counts, and nothing else does.
bool SamePlace(const Pose& _A, const Pose& _B);
bool SameScale(Vector3 _A, Vector3 _B);

inline btVector3 ToBt(Vector3 _V) { return {_V.x, _V.y, _V.z}; }
inline btQuaternion ToBt(const Quaternion& _Q) { return {_Q.x, _Q.y, _Q.z, _Q.w}; }
inline btTransform ToBt(Vector3 _Position, const Quaternion& _Rotation)
{
    return btTransform(ToBt(_Rotation), ToBt(_Position));
}
inline Vector3 ToVector3(const btVector3& _V) { return {_V.x(), _V.y(), _V.z()}; }
inline Quaternion ToQuaternion(const btQuaternion& _Q) { return {_Q.x(), _Q.y(), _Q.z(), _Q.w()}; }

struct BodyState;
struct JointState;

// The sizes a shape was built with (scale applied), kept for exact overlap tests.
struct ShapeDims
{
    ColliderType type = ColliderType::Box;
    Vector3 halfExtents;      // Box
    float radius = 0.0f;      // Sphere, Capsule
    float halfSegment = 0.0f; // Capsule: half the distance between the cap centres
    int direction = 1;        // Capsule
};

// The shape's sizes at the given lossy scale, and its centre in the transform's frame.
ShapeDims MeasureShape(const Collider& _Collider, Vector3 _Scale, Vector3& _Offset);

// What a Bullet collision object's user pointer leads to.
enum class ObjectKind : int
{
    Collider = 0, // a collider with its own object: static, or a trigger moving with its body
    Body = 1,     // a rigidbody holding its solid colliders in a compound shape
};

// A collider with an object of its own watches its transform: a move or a new layer puts it on the list
// the next poll checks (movedList), so colliders that stay put (the floor's) cost the poll nothing.
struct ColliderState : TransformWatcher
{
    void OnTransformChanged(const Transform& _Transform) override;

    // What the poll of a moved collider reads comes first, in one cache line: the collider's transform and
    // object (so the poll does not go through the collider), its simulation object and the last checks.
    const Transform* transform = nullptr;
    const GameObject* owner = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object; // when not in a compound (made after the shape, gone before it)
    // The transform's change count when the pose below (for a compound child, its scale) was last
    // checked (0: never).
    uint64_t poseChangeCount = 0;
    int layer = 0;
    bool trigger = false;
    bool pending = false; // waits in the list of colliders to (re)build
    Collider* collider = nullptr;
    int id = 0;                // creation order
    BodyState* body = nullptr; // the body it belongs to, if any
    bool inCompound = false;   // a solid collider of a body: a child of its compound
    int childIndex = -1;
    ShapeDims dims;
    Vector3 offset; // shape centre in the transform's frame, scale applied
    Pose pose;      // transform pose when last synced
    size_t index = 0; // slot in PhysicsScene::m_Colliders
    std::vector<ColliderState*>* movedList = nullptr; // set while it watches its transform
    bool moved = false;                                // on that list
};

struct BodyState
{
    Rigidbody* rigidbody = nullptr;
    int id = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound; // with two or more solid colliders
    std::vector<ColliderState*> colliders;     // solid colliders, by compound child index
    std::vector<JointState*> joints;           // joints holding this body
    // The Bullet body's frame in the pivot's (the transform's) frame: at the centre of mass, and turned
    // like the shape when there is a single one (which then needs no compound).
    btTransform offset = btTransform::getIdentity();
    btTransform offsetInverse = btTransform::getIdentity().inverse(); // offset.inverse(), kept: poses read it often
    Vector3 unitInertia = Vector3::one(); // principal inertia for a mass of 1
    Pose pose;                            // transform pose when last synced or written
    uint64_t poseChangeCount = 0;         // the transform's change count when the pose above was taken (0: unknown)
    btTransform written = btTransform::getIdentity(); // the Bullet pose last written to the transform
    Vector3 preStepVelocity;
    int depth = 0;          // parents above the body's object, for the write-back order
    bool kinematic = false; // as the Bullet body is set up now
    bool dirty = false;     // compound (or the whole body) to rebuild
    bool inWorld = false;
    size_t index = 0;
};

// The Bullet body's transform for a pivot pose, and the pivot's for the body's current transform.
inline btTransform BodyFrame(const BodyState& _State, Vector3 _Position, const Quaternion& _Rotation)
{
    return ToBt(_Position, _Rotation) * _State.offset;
}
inline btTransform PivotFrame(const BodyState& _State)
{
    return _State.body->getWorldTransform() * _State.offsetInverse;
}

// Visits the objects whose broadphase boxes overlap a box, without allocating (the stack is reused).
template <class Visit> struct LeafVisitor : btDbvt::ICollide
{
    explicit LeafVisitor(Visit& _Visit) : visit(_Visit) {}
    void Process(const btDbvtNode* _Leaf) override
    {
        const auto* proxy = static_cast<const btBroadphaseProxy*>(_Leaf->data);
        visit(static_cast<btCollisionObject*>(proxy->m_clientObject));
    }
    Visit& visit;
};

template <class Visit>
void VisitAabb(btDbvtBroadphase& _Broadphase, btAlignedObjectArray<const btDbvtNode*>& _Stack, const btVector3& _Min,
               const btVector3& _Max, Visit _Visit)
{
    const btDbvtVolume volume = btDbvtVolume::FromMM(_Min, _Max);
    LeafVisitor<Visit> visitor(_Visit);
    for (btDbvt& set : _Broadphase.m_sets)
        if (set.m_root)
            set.collideTVNoStackAlloc(set.m_root, volume, _Stack, visitor);
}

struct JointState
{
    Joint* joint = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyState* bodyA = nullptr;
    BodyState* bodyB = nullptr;
    bool needsBuild = true;
    bool errorLogged = false;
    size_t index = 0;
};

class PhysicsScene
{
public:
    PhysicsScene();
    ~PhysicsScene();
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    // Registration, from the components' OnEnable and OnDisable.
    void Add(Collider& _Collider);
    void Remove(Collider& _Collider);
    void ColliderChanged(Collider& _Collider);
    void Add(Rigidbody& _Body);
    void Remove(Rigidbody& _Body);
    void Add(Joint& _Joint);
    void Remove(Joint& _Joint);
    void JointChanged(Joint& _Joint);

    // Rigidbody settings applied to a built body at once.
    void ApplyMass(BodyState& _State);
    void ApplyDamping(BodyState& _State);
    void ApplyGravity(BodyState& _State);
    void ApplyFactors(BodyState& _State);
    void KinematicChanged(BodyState& _State);
    void RefreshAabb(btCollisionObject& _Object) { m_World->updateSingleAabb(&_Object); }
    // Builds whatever waits (new components, changed shapes); queries and the step call it first.
    void Flush();
    // Builds the body now if it waits, so a velocity or a force reaches Bullet.
    btRigidBody* BuiltBody(BodyState& _State);

    void Step(float _DeltaTime);
    void SyncTransforms();
    void Prepare(const GameObject& _Root);
    void Clear();

    Vector3 gravity() const;
    void SetGravity(Vector3 _Gravity);
    void IgnoreLayerCollision(int _A, int _B, bool _Ignore);
    bool GetIgnoreLayerCollision(int _A, int _B) const;
    uint32_t CollisionMask(int _Layer) const { return m_CollidesWith[static_cast<size_t>(_Layer & 31)]; }

    int OverlapSphere(Vector3 _Center, float _Radius, int _LayerMask, std::vector<Collider*>& _Results,
                      bool _IncludeTriggers);
    int OverlapSphereTriggers(Vector3 _Center, float _Radius, int _LayerMask, std::vector<Collider*>& _Results);
    Collider* FirstOverlap(Vector3 _Center, float _Radius, int _LayerMask, bool _IncludeTriggers);
    bool Raycast(Vector3 _Origin, Vector3 _Direction, RaycastHit& _Hit, float _MaxDistance, int _LayerMask,
                 bool _IncludeTriggers);
    bool SphereCast(Vector3 _Origin, float _Radius, Vector3 _Direction, RaycastHit& _Hit, float _MaxDistance,
                    int _LayerMask, bool _IncludeTriggers);
    void GetColliderShapes(std::vector<ColliderShape>& _Out) const;
    PhysicsStats stats() const;

    // The collider a Bullet object (and, for a compound, a child index) stands for.
    static ColliderState* ColliderOf(const btCollisionObject* _Object, int _ChildIndex);
    // Whether a query on these layers, with or without triggers, takes the collider.
    static bool Accepts(const ColliderState& _State, int _LayerMask, bool _IncludeTriggers);

private:
    // One collider pair found in a manifold after the step.
    struct PairKeyed
    {
        uint64_t key = 0;           // lower collider id in the high half: sorting gives creation order
        ColliderState* a = nullptr; // the lower id
        ColliderState* b = nullptr;
        const btPersistentManifold* manifold = nullptr;
        bool aIsBody0 = true;
        float minDistance = 0.0f;
        int order = 0; // manifold index, to break ties the same way every run
    };
    // A contact that began, copied out before any callback runs (callbacks may change the simulation).
    struct ContactEvent
    {
        Ref<Collider> a;
        Ref<Collider> b;
        Ref<Rigidbody> bodyA;
        Ref<Rigidbody> bodyB;
        bool trigger = false;
        Vector3 velocityA;
        Vector3 velocityB;
        Vector3 impulseOnA;
        size_t firstContact = 0; // in m_EventContacts, normals pointing towards a
        size_t contactCount = 0;
    };

    void PollTransforms();
    void PollCollider(ColliderState& _State);
    void Watch(ColliderState& _State);
    void Unwatch(ColliderState& _State);
    void BuildBody(BodyState& _State);
    void RebuildCompound(BodyState& _State);
    void AddBodyToWorld(BodyState& _State);
    void RemoveBodyFromWorld(BodyState& _State);
    void BuildCollider(ColliderState& _State);
    void DetachCollider(ColliderState& _State);
    BodyState* FindBody(const Collider& _Collider) const;
    void MarkPending(ColliderState& _State);
    void MarkDirty(BodyState& _State);
    void MarkSubtreePending(const GameObject& _Root);
    void TryBuildJoint(JointState& _State);
    void DropConstraint(JointState& _State);
    void WakeBodiesIn(const btVector3& _Min, const btVector3& _Max);
    void WriteBack();
    void SortWriteOrder();
    void FindContacts();
    void DeliverContacts();
    void ForgetPairs(int _ColliderId);
    bool SphereTouches(const ColliderState& _State, const btTransform& _ShapePose, Vector3 _Center,
                       float _Radius) const;
    void CollectOverlaps(const btCollisionObject* _Object, Vector3 _Center, float _Radius);
    // Checks the query's centre and radius, flushes and points the collection at _Results (null: only the
    // first collider is kept); false when the query finds nothing.
    bool BeginOverlap(Vector3 _Center, float _Radius, int _LayerMask, std::vector<Collider*>* _Results,
                      bool _IncludeTriggers);
    void EndOverlap();
    // Collects every collider touching the sphere through the broadphase.
    void VisitOverlaps(Vector3 _Center, float _Radius);
    // One collider the query takes: listed, or kept when it is the first in creation order so far.
    void Found(Collider* _Collider);

    std::unique_ptr<btDefaultCollisionConfiguration> m_Configuration;
    std::unique_ptr<btCollisionDispatcher> m_Dispatcher;
    std::unique_ptr<btDbvtBroadphase> m_Broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_Solver;
    std::unique_ptr<btDiscreteDynamicsWorld> m_World;
    std::unique_ptr<btOverlapFilterCallback> m_Filter;
    btEmptyShape m_EmptyShape; // stands in for the compound of a body without solid colliders

    std::vector<std::unique_ptr<ColliderState>> m_Colliders;
    std::vector<std::unique_ptr<BodyState>> m_Bodies;
    std::vector<std::unique_ptr<JointState>> m_Joints;
    // Removed states, cleared, wait here to be handed out again with the room of their lists.
    std::vector<std::unique_ptr<ColliderState>> m_SpareColliders;
    std::vector<std::unique_ptr<BodyState>> m_SpareBodies;
    std::vector<std::unique_ptr<JointState>> m_SpareJoints;
    // Spares owed to prepared components that have not joined yet: no other component takes them.
    size_t m_PromisedColliders = 0, m_PromisedBodies = 0, m_PromisedJoints = 0;
    std::vector<ColliderState*> m_PendingColliders;
    // Colliders with objects of their own whose transform moved or whose layer changed since the last poll
    // (and the ones just built), each once.
    std::vector<ColliderState*> m_Moved;
    std::vector<BodyState*> m_DirtyBodies;
    std::vector<BodyState*> m_WriteOrder; // parents before children
    // The triggers in the simulation (each has an object of its own), for the queries that want them alone.
    std::vector<ColliderState*> m_Triggers;
    bool m_Dirty = false;
    bool m_JointsDirty = false;
    bool m_WriteOrderDirty = false;
    bool m_Delivering = false;
    float m_DampingStep = 0.0f; // the step the bodies' damping was worked out for
    std::array<uint32_t, 32> m_CollidesWith;

    // Contact tracking: pairs of collider ids touching after the last step, sorted.
    std::vector<uint64_t> m_Touching;
    std::vector<uint64_t> m_NextTouching;
    std::vector<PairKeyed> m_Found;
    std::vector<ContactEvent> m_Events;
    std::vector<ContactPoint> m_EventContacts;
    Collision m_Collision; // reused for every OnCollisionEnter

    // Query scratch, kept so queries do not allocate.
    btAlignedObjectArray<const btDbvtNode*> m_QueryStack;
    std::vector<Collider*>* m_QueryResults = nullptr;
    Collider* m_QueryFirst = nullptr;
    int m_QueryMask = 0;
    bool m_QueryTriggers = true;
    std::vector<Collider*> m_Subtree;
    std::vector<Rigidbody*> m_SubtreeBodies;
    std::vector<Joint*> m_SubtreeJoints;
    // A compound's children while it is rebuilt.
    struct CompoundChild
    {
        Vector3 position;
        Quaternion rotation;
        float volume;
    };
    std::vector<CompoundChild> m_Children;
    std::vector<Collider*> m_SweepStart;
};
