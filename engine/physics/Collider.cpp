/*
 * Measures colliders under their world scale and passes their changes on to the physics scene.
 * MeasureShape turns local settings and a scale into dimensions and an unrotated offset,
 * worldShape adds the pose, and bounds works from worldShape. The shape setters check their input
 * first: a bad value is logged and the old one kept, a good one is stored before ShapeChanged
 * tells the scene, if there is one.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <sstream>

namespace
{
Vector3 Abs(Vector3 _V) { return {std::fabs(_V.x), std::fabs(_V.y), std::fabs(_V.z)}; }

std::string Describe(Vector3 _V)
{
    std::ostringstream out;
    out << _V;
    return out.str();
}

std::string Describe(float _V)
{
    std::ostringstream out;
    out << _V;
    return out.str();
}

bool IsFinite(Vector3 _V) { return std::isfinite(_V.x) && std::isfinite(_V.y) && std::isfinite(_V.z); }

// The two scale components across a capsule's axis, and the one along it.
void CapsuleScale(Vector3 _Scale, int _Direction, float& _Across, float& _Along)
{
    // With direction 1 (y) and scale (2, 3, -4), along is 3 and across is max(4, 2) = 4.
    const Vector3 s = Abs(_Scale);
    _Along = s[_Direction];
    _Across = std::max(s[(_Direction + 1) % 3], s[(_Direction + 2) % 3]);
}
} // namespace

// The offset keeps the sign of the scale, so mirroring moves the centre to the other side, while
// the dimensions use absolute values. The offset is not rotated yet; worldShape does that.
ShapeDims MeasureShape(const Collider& _Collider, Vector3 _Scale, Vector3& _Offset)
{
    ShapeDims dims;
    dims.type = _Collider.type();
    _Offset = Vector3::zero();
    switch (dims.type)
    {
    case ColliderType::Box:
    {
        const auto& box = static_cast<const BoxCollider&>(_Collider);
        _Offset = Vector3::Scale(_Scale, box.center());
        dims.halfExtents = Abs(Vector3::Scale(_Scale, box.size())) * 0.5f;
        break;
    }
    case ColliderType::Sphere:
    {
        const auto& sphere = static_cast<const SphereCollider&>(_Collider);
        const Vector3 s = Abs(_Scale);
        _Offset = Vector3::Scale(_Scale, sphere.center());
        // A sphere stays round, so the largest axis scale wins: radius 0.5 under scale (1, 2, 3)
        // becomes 1.5.
        dims.radius = sphere.radius() * std::max(s.x, std::max(s.y, s.z));
        break;
    }
    case ColliderType::Capsule:
    {
        const auto& capsule = static_cast<const CapsuleCollider&>(_Collider);
        float across = 1.0f, along = 1.0f;
        CapsuleScale(_Scale, capsule.direction(), across, along);
        _Offset = Vector3::Scale(_Scale, capsule.center());
        dims.direction = capsule.direction();
        dims.radius = capsule.radius() * across;
        // The height includes both caps: height 2 and radius 0.5 at scale 1 leave a half segment
        // of 0.5. A height below twice the radius clamps to 0, which leaves a sphere.
        dims.halfSegment = std::max(0.0f, capsule.height() * along * 0.5f - dims.radius);
        break;
    }
    // A mesh has no offset or dimensions of its own here; worldShape hands on its scale and
    // vertices instead.
    case ColliderType::ConvexMesh:
        break;
    }
    return dims;
}

// ---- Collider ----

void Collider::SendTriggerEnter(Component& _Target, Collider& _Other)
{
    // The pointer is named through Collider but has the type of the base class that declares the
    // hook, which is why it can be applied to a plain Component.
    const auto hook = &Collider::OnTriggerEnter;
    (_Target.*hook)(_Other);
}

void Collider::SendCollisionEnter(Component& _Target, const Collision& _Collision)
{
    const auto hook = &Collider::OnCollisionEnter;
    (_Target.*hook)(_Collision);
}

void Collider::OnEnable()
{
    // In a world without a PhysicsWorld the collider is enabled but joins no scene.
    if (PhysicsWorld* physics = gameObject().world().GetSystem<PhysicsWorld>())
        physics->scene().Add(*this);
}

void Collider::OnDisable()
{
    if (m_Scene)
        m_Scene->Remove(*this);
}

void Collider::ShapeChanged()
{
    // Without a scene there is nobody to tell; worldShape reads the current values on its next
    // call anyway.
    if (m_Scene)
        m_Scene->ColliderChanged(*this);
}

void Collider::LogRejected(const char* _Field, const std::string& _Why) const
{
    Log::Error(std::string(_Field) + " of a collider on \"" + gameObject().name() + "\": " + _Why);
}

void Collider::SetIsTrigger(bool _IsTrigger)
{
    // Setting the same value again must not cost the scene a shape update.
    if (m_IsTrigger == _IsTrigger)
        return;
    m_IsTrigger = _IsTrigger;
    ShapeChanged();
}

int Collider::layer() const { return gameObject().layer(); }

Rigidbody* Collider::attachedRigidbody() const
{
    // The body recorded in the state takes precedence over the hierarchy. If that body has a null
    // rigidbody, null is returned and the parents are not searched.
    if (m_State && m_State->body)
        return m_State->body->rigidbody;
    return GetComponentInParent<Rigidbody>();
}

ColliderShape Collider::worldShape() const
{
    const Pose pose = WorldPose(transform());
    Vector3 offset;
    const ShapeDims dims = MeasureShape(*this, pose.scale, offset);
    ColliderShape shape;
    shape.type = dims.type;
    shape.collider = this;
    shape.isTrigger = m_IsTrigger;
    // The offset is already scaled, so only rotation and position remain to be applied.
    shape.center = pose.position + pose.rotation * offset;
    shape.rotation = pose.rotation;
    switch (dims.type)
    {
    case ColliderType::Box:
        shape.size = dims.halfExtents * 2.0f;
        break;
    case ColliderType::Sphere:
        shape.radius = dims.radius;
        break;
    case ColliderType::Capsule:
        shape.radius = dims.radius;
        // Back to a full height with both caps: half segment 0.5 and radius 0.5 give 2. A capsule
        // set shorter than its diameter comes out as tall as the diameter.
        shape.height = (dims.halfSegment + dims.radius) * 2.0f;
        shape.direction = dims.direction;
        break;
    case ColliderType::ConvexMesh:
        // For a mesh, size carries the signed scale, not an extent; bounds multiplies each vertex
        // by it.
        shape.size = pose.scale;
        // Borrowed, not copied: the shape must not be used after the collider is gone.
        shape.vertices = &static_cast<const MeshCollider*>(this)->vertices();
        break;
    }
    return shape;
}

Bounds Collider::bounds() const
{
    const ColliderShape shape = worldShape();
    const Quaternion& r = shape.rotation;
    switch (shape.type)
    {
    case ColliderType::Box:
    {
        const Vector3 h = shape.size * 0.5f;
        // Sums how far each rotated half axis reaches along the world axes. Half extents (1, 1, 1)
        // turned 45 degrees about y reach about 1.41 in x and z, and 1 in y.
        const Vector3 extents =
            Abs(r * Vector3(h.x, 0.0f, 0.0f)) + Abs(r * Vector3(0.0f, h.y, 0.0f)) + Abs(r * Vector3(0.0f, 0.0f, h.z));
        return {shape.center, extents};
    }
    case ColliderType::Sphere:
        return {shape.center, Vector3::one() * shape.radius};
    case ColliderType::Capsule:
    {
        Vector3 axis;
        // The distance from the centre to a cap's centre. Height 2 and radius 0.5 along y give
        // 0.5; adding the radius on each axis makes the unrotated extents (0.5, 1, 0.5).
        axis[shape.direction] = shape.height * 0.5f - shape.radius;
        return {shape.center, Abs(r * axis) + Vector3::one() * shape.radius};
    }
    case ColliderType::ConvexMesh:
    {
        // front() needs at least one vertex, so an empty mesh gets a box of no size at its centre.
        if (shape.vertices->empty())
            return {shape.center, Vector3::zero()};
        // Grows from the first vertex rather than the centre, which may lie outside the vertices
        // and would then widen the box.
        Bounds b{shape.center + r * Vector3::Scale(shape.size, shape.vertices->front()), Vector3::zero()};
        for (Vector3 v : *shape.vertices)
            b.Encapsulate(shape.center + r * Vector3::Scale(shape.size, v));
        return b;
    }
    }
    return {shape.center, Vector3::zero()};
}

// ---- shapes ----

void BoxCollider::SetCenter(Vector3 _Center)
{
    if (!IsFinite(_Center))
        return LogRejected("center", Describe(_Center) + " is not a finite point; keeping " + Describe(m_Center));
    m_Center = _Center;
    ShapeChanged();
}

void BoxCollider::SetSize(Vector3 _Size)
{
    // The finite test is needed beside the sign tests, since NaN < 0 is false and would slip
    // through. Zero is accepted.
    if (!IsFinite(_Size) || _Size.x < 0.0f || _Size.y < 0.0f || _Size.z < 0.0f)
        return LogRejected("size", Describe(_Size) + " must be finite and not negative; keeping " + Describe(m_Size));
    m_Size = _Size;
    ShapeChanged();
}

void SphereCollider::SetCenter(Vector3 _Center)
{
    if (!IsFinite(_Center))
        return LogRejected("center", Describe(_Center) + " is not a finite point; keeping " + Describe(m_Center));
    m_Center = _Center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float _Radius)
{
    if (!std::isfinite(_Radius) || _Radius < 0.0f)
        return LogRejected("radius",
                           Describe(_Radius) + " must be finite and not negative; keeping " + Describe(m_Radius));
    m_Radius = _Radius;
    ShapeChanged();
}

void CapsuleCollider::SetCenter(Vector3 _Center)
{
    if (!IsFinite(_Center))
        return LogRejected("center", Describe(_Center) + " is not a finite point; keeping " + Describe(m_Center));
    m_Center = _Center;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float _Radius)
{
    if (!std::isfinite(_Radius) || _Radius < 0.0f)
        return LogRejected("radius",
                           Describe(_Radius) + " must be finite and not negative; keeping " + Describe(m_Radius));
    m_Radius = _Radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float _Height)
{
    // The height is not compared with the radius here; MeasureShape clamps one that is too short.
    if (!std::isfinite(_Height) || _Height < 0.0f)
        return LogRejected("height",
                           Describe(_Height) + " must be finite and not negative; keeping " + Describe(m_Height));
    m_Height = _Height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int _Direction)
{
    // CapsuleScale and bounds index vector components with this value, so it must stay within 0 to
    // 2.
    if (_Direction < 0 || _Direction > 2)
        return LogRejected("direction", std::to_string(_Direction) + " is not 0, 1 or 2 (x, y, z); keeping " +
                                            std::to_string(m_Direction));
    m_Direction = _Direction;
    ShapeChanged();
}

void MeshCollider::SetConvex(bool _Convex)
{
    // Nothing is stored either way: true passes silently, false only logs.
    if (!_Convex)
        LogRejected("convex", "only convex mesh colliders are simulated; it stays convex");
}

void MeshCollider::SetConvexVertices(std::vector<Vector3> _Vertices)
{
    // The whole list is checked before anything is replaced, so one bad vertex leaves the previous
    // mesh intact. An empty list passes.
    for (Vector3 v : _Vertices)
        if (!IsFinite(v))
            return LogRejected("vertices", "vertex " + Describe(v) + " is not finite; keeping the previous " +
                                               std::to_string(m_Vertices.size()) + " vertices");
    m_Vertices = std::move(_Vertices);
    ShapeChanged();
}
