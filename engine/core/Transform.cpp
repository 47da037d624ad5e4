/*
 * Works out world poses on demand from local values and keeps them until something changes. A read
 * recurses up the parents, marks the chain as read and sets a bit in m_Cached; a setter stores
 * local values and calls Changed, which clears those bits as far down as anything was read and
 * tells the watchers. World-space setters convert through the parent first, so the local values
 * stay the one source. SetParent and SetSiblingIndex edit the hierarchy and report through
 * onHierarchyChanged.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>

void Transform::ChangedBelow()
{
    // Set before the watchers are told: a watcher that reads the pose clears it again, and setting
    // it afterwards would make Changed skip the next change.
    m_Unread = true;
    m_Cached = 0;
    ++m_ChangeCount;
    TellWatchers();
    for (Transform* child : m_Children)
        child->Changed();
}

void Transform::TellWatchers() const
{
    // The link is followed after the call, so a watcher removed during its own call would cut the
    // walk short: RemoveWatcher clears that link.
    for (TransformWatcher* w = m_Watchers; w; w = w->m_NextWatcher)
        w->OnTransformChanged(*this);
}

// Puts the watcher at the head of the list. It has a single link, so it can watch one transform at
// a time, and adding it twice would break the chain.
void Transform::AddWatcher(TransformWatcher& _Watcher) const
{
    _Watcher.m_NextWatcher = m_Watchers;
    m_Watchers = &_Watcher;
}

void Transform::RemoveWatcher(TransformWatcher& _Watcher) const
{
    for (TransformWatcher** link = &m_Watchers; *link; link = &(*link)->m_NextWatcher)
        if (*link == &_Watcher)
        {
            *link = _Watcher.m_NextWatcher;
            _Watcher.m_NextWatcher = nullptr;
            return;
        }
}

// Each kept value is worked out exactly as it would be without keeping it.
Vector3 Transform::position() const
{
    if (!(m_Cached & c_CachedPosition))
    {
        // Needed before anything is kept: while m_Unread stays set, Changed returns early and a
        // kept position would outlive the next change.
        Observed();
        m_Position = m_Parent ? m_Parent->TransformPoint(m_LocalPosition) : m_LocalPosition;
        m_Cached |= c_CachedPosition;
    }
    return m_Position;
}

Quaternion Transform::rotation() const
{
    if (!(m_Cached & c_CachedRotation))
    {
        Observed();
        m_Rotation = m_Parent ? m_Parent->rotation() * m_LocalRotation : m_LocalRotation;
        m_Cached |= c_CachedRotation;
    }
    return m_Rotation;
}

// Multiplies axis by axis and ignores rotation between levels: a unit-scale child turned 90
// degrees about z under scale (2, 1, 1) reports x as 2, though its x axis lies along the parent's
// unscaled y.
Vector3 Transform::lossyScale() const
{
    if (!(m_Cached & c_CachedScale))
    {
        Observed();
        m_LossyScale = m_Parent ? Vector3::Scale(m_Parent->lossyScale(), m_LocalScale) : m_LocalScale;
        m_Cached |= c_CachedScale;
    }
    return m_LossyScale;
}

void Transform::SetPosition(Vector3 _P)
{
    m_LocalPosition = m_Parent ? m_Parent->InverseTransformPoint(_P) : _P;
    Changed();
}

void Transform::SetRotation(const Quaternion& _R)
{
    m_LocalRotation = (m_Parent ? Quaternion::Inverse(m_Parent->rotation()) * _R : _R).normalized();
    Changed();
}

void Transform::SetPositionAndRotation(Vector3 _P, const Quaternion& _R)
{
    SetPosition(_P);
    SetRotation(_R);
}

Matrix4x4 Transform::localToWorldMatrix() const
{
    if (!(m_Cached & c_CachedMatrix))
    {
        Observed();
        const Matrix4x4 local = Matrix4x4::TRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
        m_LocalToWorld = m_Parent ? m_Parent->localToWorldMatrix() * local : local;
        m_Cached |= c_CachedMatrix;
    }
    return m_LocalToWorld;
}

Vector3 Transform::TransformPoint(Vector3 _P) const
{
    const Vector3 q = m_LocalRotation * Vector3::Scale(m_LocalScale, _P) + m_LocalPosition;
    return m_Parent ? m_Parent->TransformPoint(q) : q;
}

// Undoes TransformPoint from the outermost parent inwards. Without rotation or parent, at position
// x = 1 and scale 2, TransformPoint takes 3 to 3 * 2 + 1 = 7 and this takes 7 back to 3. An axis
// scaled to zero gives 0 instead of a division by zero.
Vector3 Transform::InverseTransformPoint(Vector3 _P) const
{
    const Vector3 q = m_Parent ? m_Parent->InverseTransformPoint(_P) : _P;
    const Vector3 unrotated = Quaternion::Inverse(m_LocalRotation) * (q - m_LocalPosition);
    auto inv = [](float _S) { return std::fabs(_S) > 1e-12f ? 1.0f / _S : 0.0f; };
    return Vector3::Scale(unrotated, {inv(m_LocalScale.x), inv(m_LocalScale.y), inv(m_LocalScale.z)});
}

void Transform::Translate(Vector3 _Delta, Space _Space)
{
    SetPosition(position() + (_Space == Space::Self ? TransformDirection(_Delta) : _Delta));
}

// The order of the product picks the axes: delta on the right turns about the transform's own, on
// the left about the world's.
void Transform::Rotate(Vector3 _EulerDegrees, Space _Space)
{
    const Quaternion delta = Quaternion::Euler(_EulerDegrees);
    if (_Space == Space::Self)
        SetLocalRotation(m_LocalRotation * delta);
    else
        SetRotation(delta * rotation());
}

void Transform::Rotate(Vector3 _Axis, float _Degrees, Space _Space)
{
    const Quaternion delta = Quaternion::AngleAxis(_Degrees, _Axis);
    if (_Space == Space::Self)
        SetLocalRotation(m_LocalRotation * delta);
    else
        SetRotation(delta * rotation());
}

void Transform::RotateAround(Vector3 _Point, Vector3 _Axis, float _Degrees)
{
    const Quaternion delta = Quaternion::AngleAxis(_Degrees, _Axis);
    SetPosition(_Point + delta * (position() - _Point));
    SetRotation(delta * rotation());
}

void Transform::LookAt(Vector3 _Target, Vector3 _Up)
{
    const Vector3 dir = _Target - position();
    if (dir.sqrMagnitude() < 1e-12f)
        return;
    SetRotation(Quaternion::LookRotation(dir, _Up));
}

Transform& Transform::root()
{
    Transform* t = this;
    while (t->m_Parent)
        t = t->m_Parent;
    return *t;
}

// Counts a transform as a child of itself, so SetParent also refuses to make it its own parent.
bool Transform::IsChildOf(const Transform& _Parent) const
{
    for (const Transform* t = this; t; t = t->m_Parent)
        if (t == &_Parent)
            return true;
    return false;
}

void Transform::SetParent(Transform* _Parent, bool _WorldPositionStays)
{
    if (_Parent == m_Parent)
        return;
    if (_Parent && _Parent->IsChildOf(*this))
    {
        Log::Error("Can't parent \"" + gameObject().name() + "\" under its own child");
        return;
    }
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    const Vector3 worldScale = lossyScale();
    const bool wasActive = gameObject().activeInHierarchy();

    if (onHierarchyChanged)
        onHierarchyChanged(*this);
    world().Reparent(*this, _Parent);
    if (onHierarchyChanged)
        onHierarchyChanged(*this);

    if (_WorldPositionStays)
    {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        // A world scale of 2 under a parent of scale 4 becomes a local 0.5.
        const Vector3 parentScale = m_Parent ? m_Parent->lossyScale() : Vector3::one();
        auto div = [](float _A, float _B) { return std::fabs(_B) > 1e-12f ? _A / _B : 0.0f; };
        m_LocalScale = {div(worldScale.x, parentScale.x), div(worldScale.y, parentScale.y),
                        div(worldScale.z, parentScale.z)};
        Changed();
    }
    const bool isActive = gameObject().activeInHierarchy();
    // A new parent alone can switch the object on or off. The world is told last, once the pose is
    // settled.
    if (wasActive != isActive)
    {
        if (isActive)
            world().OnHierarchyActivated(gameObject());
        else
            world().OnHierarchyDeactivated(gameObject());
    }
}

// Matches direct children only and follows a path such as "arm/hand" one level per call. When the
// rest of the path fails under one child, the search goes on to the next of the same name.
Transform* Transform::Find(const std::string& _Name) const
{
    const size_t slash = _Name.find('/');
    const std::string head = _Name.substr(0, slash);
    for (Transform* child : m_Children)
        if (child->gameObject().name() == head)
        {
            if (slash == std::string::npos)
                return child;
            if (Transform* found = child->Find(_Name.substr(slash + 1)))
                return found;
        }
    return nullptr;
}

int Transform::GetSiblingIndex() const
{
    const std::vector<Transform*>* siblings = m_Parent ? &m_Parent->m_Children : nullptr;
    if (siblings)
    {
        const auto it = std::find(siblings->begin(), siblings->end(), this);
        return static_cast<int>(it - siblings->begin());
    }
    const auto& roots = world().RootObjects();
    const auto it = std::find(roots.begin(), roots.end(), &gameObject());
    return static_cast<int>(it - roots.begin());
}

void Transform::SetSiblingIndex(int _Index)
{
    if (!m_Parent)
        return;
    auto& siblings = m_Parent->m_Children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    // The index counts the list without this transform: moving A of A, B, C to 2 leaves B, C and
    // inserts at the end. Clamping also takes the 3 that SetAsLastSibling passes.
    const size_t at = static_cast<size_t>(std::clamp(_Index, 0, static_cast<int>(siblings.size())));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), this);
    if (onHierarchyChanged)
        onHierarchyChanged(*this);
}

void Transform::SetAsLastSibling()
{
    if (m_Parent)
        SetSiblingIndex(static_cast<int>(m_Parent->m_Children.size()));
}
