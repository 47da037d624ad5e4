/*
 * Answers sphere overlaps, ray casts and sphere sweeps, and gathers debug shapes and counts. An
 * overlap sets its parameters in members through BeginOverlap, picks candidates by bounding box,
 * tests their real shapes and hands matches to Found; since these members are shared, one overlap
 * must end before another begins. The casts leave the geometry to Bullet and filter its hits
 * collider by collider in a callback. Each query calls Flush before it looks at the Bullet world.
 */
#include "engine/physics/PhysicsScene.h"

#include "engine/core/GameObject.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>

namespace
{
// Rays longer than this lose precision in single floats; an arena is far smaller.
constexpr float c_MaxRayLength = 10000.0f;
} // namespace

bool PhysicsScene::Accepts(const ColliderState& _State, int _LayerMask, bool _IncludeTriggers)
{
    if (_State.trigger && !_IncludeTriggers)
        return false;
    // The unsigned cast makes the shift bring in zeros even for a mask of -1, and & 31 keeps the
    // shift within the 32 bits. Mask 5 accepts layer 2 (5 >> 2 is 1) but not layer 1 (5 >> 1 is 2,
    // whose lowest bit is 0).
    return (static_cast<uint32_t>(_LayerMask) >> (_State.collider->layer() & 31) & 1u) != 0;
}

bool PhysicsScene::SphereTouches(const ColliderState& _State, const btTransform& _ShapePose, Vector3 _Center,
                                 float _Radius) const
{
    // In the shape's own frame the box and the capsule line up with the axes, which makes the
    // tests below simple. invXform inverts a rotation and a translation only, so any scale has to
    // be in the dimensions already.
    const Vector3 local = ToVector3(_ShapePose.invXform(ToBt(_Center)));
    const ShapeDims& dims = _State.dims;
    switch (dims.type)
    {
    case ColliderType::Box:
    {
        const Vector3 h = dims.halfExtents;
        // Clamping the centre to the box gives the box's nearest point, or the centre itself when
        // it is inside. With half extents of 1, a centre at (3, 0, 0) and a radius of 2, the
        // nearest point is (1, 0, 0) and 4 <= 4 counts as touching.
        const Vector3 nearest{Mathf::Clamp(local.x, -h.x, h.x), Mathf::Clamp(local.y, -h.y, h.y),
                              Mathf::Clamp(local.z, -h.z, h.z)};
        return (local - nearest).sqrMagnitude() <= _Radius * _Radius;
    }
    case ColliderType::Sphere:
    {
        const float reach = dims.radius + _Radius;
        return local.sqrMagnitude() <= reach * reach;
    }
    case ColliderType::Capsule:
    {
        Vector3 nearest;
        // Only the component along the capsule is set; the others keep Vector3's default, so the
        // nearest point lies on the core segment. A half segment of 0 reduces this to the sphere
        // test.
        nearest[dims.direction] = Mathf::Clamp(local[dims.direction], -dims.halfSegment, dims.halfSegment);
        const float reach = dims.radius + _Radius;
        return (local - nearest).sqrMagnitude() <= reach * reach;
    }
    case ColliderType::ConvexMesh:
    {
        btGjkEpaSolver2::sResults results;
        // A hull has no simple formula for its nearest point, so Bullet's GJK/EPA solver measures
        // the gap between the sphere's surface and the hull. Zero or less means contact.
        const btScalar distance = btGjkEpaSolver2::SignedDistance(
            ToBt(_Center), _Radius, static_cast<const btConvexShape*>(_State.shape.get()), _ShapePose, results);
        return distance <= 0;
    }
    }
    return false;
}

void PhysicsScene::CollectOverlaps(const btCollisionObject* _Object, Vector3 _Center, float _Radius)
{
    if (!_Object->getUserPointer())
        return;
    // An object stands either for one collider or for a body with several, and the user index
    // tells which type the pointer has.
    if (_Object->getUserIndex() == static_cast<int>(ObjectKind::Collider))
    {
        const auto& state = *static_cast<const ColliderState*>(_Object->getUserPointer());
        if (Accepts(state, m_QueryMask, m_QueryTriggers) &&
            SphereTouches(state, _Object->getWorldTransform(), _Center, _Radius))
            Found(state.collider);
        return;
    }
    const auto& body = *static_cast<const BodyState*>(_Object->getUserPointer());
    for (size_t i = 0; i < body.colliders.size(); ++i)
    {
        const ColliderState& state = *body.colliders[i];
        if (!Accepts(state, m_QueryMask, m_QueryTriggers))
            continue;
        // Child i of the compound must belong to collider i of the body. A body without a compound
        // has its shape directly at the object's pose.
        const btTransform pose =
            body.compound ? _Object->getWorldTransform() * body.compound->getChildTransform(static_cast<int>(i))
                          : _Object->getWorldTransform();
        if (SphereTouches(state, pose, _Center, _Radius))
            Found(state.collider);
    }
}

void PhysicsScene::Found(Collider* _Collider)
{
    // With a list, every match is appended and sorted later. Without one, only the lowest instance
    // id is kept, so ids 12, 4, 9 leave 4 whatever order they come in.
    if (m_QueryResults)
        m_QueryResults->push_back(_Collider);
    else if (!m_QueryFirst || _Collider->GetInstanceID() < m_QueryFirst->GetInstanceID())
        m_QueryFirst = _Collider;
}

bool PhysicsScene::BeginOverlap(Vector3 _Center, float _Radius, int _LayerMask, std::vector<Collider*>* _Results,
                                bool _IncludeTriggers)
{
    // Clearing comes before the checks, so that rejected input also leaves an empty list.
    if (_Results)
        _Results->clear();
    // The negated test turns away NaN as well as negative radii. A radius of 0 is allowed and asks
    // about a single point.
    if (!(_Radius >= 0.0f) || !std::isfinite(_Radius) || !std::isfinite(_Center.x) || !std::isfinite(_Center.y) ||
        !std::isfinite(_Center.z))
        return false;
    Flush();
    m_QueryResults = _Results;
    m_QueryFirst = nullptr;
    m_QueryMask = _LayerMask;
    m_QueryTriggers = _IncludeTriggers;
    return true;
}

void PhysicsScene::EndOverlap()
{
    // Only for queries that passed a list, as the pointer is dereferenced here; FirstOverlap,
    // which passes none, must not call this.
    std::vector<Collider*>& results = *m_QueryResults;
    m_QueryResults = nullptr;
    // Candidates arrive in an order that depends on the broadphase's structure, so sorting by id
    // is what makes the result repeatable.
    std::sort(results.begin(), results.end(),
              [](const Collider* _A, const Collider* _B) { return _A->GetInstanceID() < _B->GetInstanceID(); });
}

int PhysicsScene::OverlapSphere(Vector3 _Center, float _Radius, int _LayerMask, std::vector<Collider*>& _Results,
                                bool _IncludeTriggers)
{
    if (!BeginOverlap(_Center, _Radius, _LayerMask, &_Results, _IncludeTriggers))
        return 0;
    VisitOverlaps(_Center, _Radius);
    EndOverlap();
    return static_cast<int>(_Results.size());
}

Collider* PhysicsScene::FirstOverlap(Vector3 _Center, float _Radius, int _LayerMask, bool _IncludeTriggers)
{
    if (!BeginOverlap(_Center, _Radius, _LayerMask, nullptr, _IncludeTriggers))
        return nullptr;
    VisitOverlaps(_Center, _Radius);
    Collider* first = m_QueryFirst;
    // Reset so that the scene does not hold on to a collider that may be destroyed after the
    // query.
    m_QueryFirst = nullptr;
    return first;
}

void PhysicsScene::VisitOverlaps(Vector3 _Center, float _Radius)
{
    const btVector3 reach(_Radius, _Radius, _Radius);
    // The box around the sphere reaches past it at the corners, so it only selects candidates;
    // CollectOverlaps makes the exact test.
    VisitAabb(*m_Broadphase, m_QueryStack, ToBt(_Center) - reach, ToBt(_Center) + reach,
              [this, _Center, _Radius](btCollisionObject* _Object) { CollectOverlaps(_Object, _Center, _Radius); });
}

int PhysicsScene::OverlapSphereTriggers(Vector3 _Center, float _Radius, int _LayerMask, std::vector<Collider*>& _Results)
{
    if (!BeginOverlap(_Center, _Radius, _LayerMask, &_Results, true))
        return 0;
    const btVector3 reach(_Radius, _Radius, _Radius);
    const btVector3 lo = ToBt(_Center) - reach, hi = ToBt(_Center) + reach;
    // The box a trigger has in the broadphase holds its shape, as the broadphase's own (wider) one does.
    for (const ColliderState* state : m_Triggers)
    {
        // Every entry of m_Triggers needs an object with a broadphase proxy, since both are used
        // without a check.
        const btBroadphaseProxy* proxy = state->object->getBroadphaseHandle();
        if (TestAabbAgainstAabb2(proxy->m_aabbMin, proxy->m_aabbMax, lo, hi))
            CollectOverlaps(state->object.get(), _Center, _Radius);
    }
    EndOverlap();
    return static_cast<int>(_Results.size());
}

namespace
{
// The nearest hit on an accepted collider; the layer and trigger tests are per collider, as a compound's
// children can differ.
struct NearestRay : btCollisionWorld::RayResultCallback
{
    NearestRay(int _Mask, bool _Triggers) : mask(_Mask), triggers(_Triggers) {}

    // Everything passes at this stage, because one object can hold colliders on different layers;
    // addSingleResult decides once the child is known.
    bool needsCollision(btBroadphaseProxy* /*_Proxy*/) const override { return true; }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& _Result, bool _NormalInWorldSpace) override
    {
        // For a compound, Bullet passes the child's index in m_triangleIndex. Without shape info,
        // -1 makes ColliderOf use the body's first collider.
        ColliderState* state = PhysicsScene::ColliderOf(
            _Result.m_collisionObject, _Result.m_localShapeInfo ? _Result.m_localShapeInfo->m_triangleIndex : -1);
        // Returning the old fraction for a rejected hit leaves the ray at its length, so colliders
        // behind it can still be found.
        if (!state || _Result.m_hitFraction > m_closestHitFraction || !PhysicsScene::Accepts(*state, mask, triggers))
            return m_closestHitFraction;
        // Lowering the fraction lets Bullet skip whatever lies farther away.
        m_closestHitFraction = _Result.m_hitFraction;
        m_collisionObject = _Result.m_collisionObject;
        hit = state;
        normal = _NormalInWorldSpace ? _Result.m_hitNormalLocal
                                     : m_collisionObject->getWorldTransform().getBasis() * _Result.m_hitNormalLocal;
        return m_closestHitFraction;
    }

    int mask;
    bool triggers;
    ColliderState* hit = nullptr;
    btVector3 normal;
};

struct NearestSweep : btCollisionWorld::ConvexResultCallback
{
    NearestSweep(int _Mask, bool _Triggers) : mask(_Mask), triggers(_Triggers) {}

    bool needsCollision(btBroadphaseProxy* /*_Proxy*/) const override { return true; }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& _Result, bool _NormalInWorldSpace) override
    {
        ColliderState* state = PhysicsScene::ColliderOf(
            _Result.m_hitCollisionObject, _Result.m_localShapeInfo ? _Result.m_localShapeInfo->m_triangleIndex : -1);
        if (!state || _Result.m_hitFraction > m_closestHitFraction || !PhysicsScene::Accepts(*state, mask, triggers))
            return m_closestHitFraction;
        // The list must be set before the sweep starts, as the pointer is null by default and is
        // followed here unchecked. Skipping a collider keeps the old fraction, so the sweep goes
        // on past it.
        for (const Collider* skip : *startInside)
            if (skip == state->collider)
                return m_closestHitFraction;
        m_closestHitFraction = _Result.m_hitFraction;
        hit = state;
        // Despite the member's name, Bullet gives this point in world space for convex sweeps, so
        // it needs no transform, unlike the normal.
        point = _Result.m_hitPointLocal;
        normal = _NormalInWorldSpace
                     ? _Result.m_hitNormalLocal
                     : _Result.m_hitCollisionObject->getWorldTransform().getBasis() * _Result.m_hitNormalLocal;
        return m_closestHitFraction;
    }

    int mask;
    bool triggers;
    ColliderState* hit = nullptr;
    btVector3 point;
    btVector3 normal;
    std::vector<Collider*>* startInside = nullptr;
};
} // namespace

bool PhysicsScene::Raycast(Vector3 _Origin, Vector3 _Direction, RaycastHit& _Hit, float _MaxDistance, int _LayerMask,
                           bool _IncludeTriggers)
{
    const Vector3 direction = _Direction.normalized();
    // The default distance of infinity becomes 10000 here, which keeps the end point finite.
    const float length = std::min(_MaxDistance, c_MaxRayLength);
    // A direction with no length cannot be normalized, and the negated comparison rejects a NaN
    // distance along with zero and negative ones.
    if (direction == Vector3::zero() || !(length > 0.0f))
        return false;
    Flush();
    const btVector3 from = ToBt(_Origin), to = ToBt(_Origin + direction * length);
    NearestRay callback(_LayerMask, _IncludeTriggers);
    m_World->rayTest(from, to, callback);
    if (!callback.hit)
        return false;
    // The fraction refers to the capped length, not to _MaxDistance: 0.01 of an infinite ray is
    // 100 units. With a maximum of 50, a fraction of 0.25 is 12.5.
    _Hit.distance = callback.m_closestHitFraction * length;
    _Hit.point = _Origin + direction * _Hit.distance;
    _Hit.normal = ToVector3(callback.normal).normalized();
    _Hit.collider = callback.hit->collider;
    _Hit.rigidbody = callback.hit->body ? callback.hit->body->rigidbody : nullptr;
    return true;
}

bool PhysicsScene::SphereCast(Vector3 _Origin, float _Radius, Vector3 _Direction, RaycastHit& _Hit, float _MaxDistance,
                              int _LayerMask, bool _IncludeTriggers)
{
    const Vector3 direction = _Direction.normalized();
    const float length = std::min(_MaxDistance, c_MaxRayLength);
    if (direction == Vector3::zero() || !(length > 0.0f) || !(_Radius > 0.0f))
        return false;
    Flush();
    NearestSweep callback(_LayerMask, _IncludeTriggers);
    // Shapes the sphere starts in are not hits, as with a ray that starts inside.
    std::vector<Collider*>& inside = m_SweepStart;
    // The mask and trigger choice are those of the sweep, so the list covers the colliders that
    // the callback could otherwise accept at the start.
    OverlapSphere(_Origin, _Radius, _LayerMask, inside, _IncludeTriggers);
    callback.startInside = &inside;
    btSphereShape sphere(_Radius);
    const btTransform from(btQuaternion::getIdentity(), ToBt(_Origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(_Origin + direction * length));
    m_World->convexSweepTest(&sphere, from, to, callback, 0.0f);
    // Emptied once the sweep is over so no collider pointers linger, while the vector keeps its
    // storage for the next cast.
    inside.clear();
    if (!callback.hit)
        return false;
    _Hit.distance = callback.m_closestHitFraction * length;
    _Hit.point = ToVector3(callback.point);
    _Hit.normal = ToVector3(callback.normal).normalized();
    _Hit.collider = callback.hit->collider;
    _Hit.rigidbody = callback.hit->body ? callback.hit->body->rigidbody : nullptr;
    return true;
}

void PhysicsScene::GetColliderShapes(std::vector<ColliderShape>& _Out) const
{
    _Out.clear();
    for (const auto& state : m_Colliders)
        _Out.push_back(state->collider->worldShape());
    // Sorted by instance id, like the overlap results, so the output does not depend on the order
    // of m_Colliders.
    std::sort(_Out.begin(), _Out.end(),
              [](const ColliderShape& _A, const ColliderShape& _B)
              { return _A.collider->GetInstanceID() < _B.collider->GetInstanceID(); });
}

PhysicsStats PhysicsScene::stats() const
{
    PhysicsStats stats;
    for (const auto& body : m_Bodies)
        stats.bodies += body->inWorld ? 1 : 0;
    for (const auto& state : m_Colliders)
    {
        // A collider counts as simulated once it has a shape and is present through an object of
        // its own or as part of a body's compound. One that is only registered is left out.
        const bool simulated = state->shape && (state->object || state->inCompound);
        stats.colliders += simulated ? 1 : 0;
        stats.staticColliders += simulated && !state->body ? 1 : 0;
    }
    // A joint is counted only while it has a constraint.
    for (const auto& joint : m_Joints)
        stats.joints += joint->constraint ? 1 : 0;
    stats.touchingPairs = static_cast<int>(m_Touching.size());
    return stats;
}
