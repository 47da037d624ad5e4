#pragma once
#include "engine/core/Component.h"
#include "engine/core/Matrix4x4.h"

#include <cstdint>
#include <string>
#include <vector>

enum class Space
{
    World,
    Self,
};

class Transform;

// Told when a transform's world pose may have changed (its changeCount() moved on) and when its object's
// layer changed. The count moves on at most once between two reads of the pose, and changeCount() is
// such a read, so a watcher that reads it when told hears of every later change. The call must not
// change any transform or watcher.
class TransformWatcher
{
public:
    virtual void OnTransformChanged(const Transform& _Transform) = 0;

protected:
    TransformWatcher() = default;
    // A copy watches nothing: the link belongs to the watcher that was added.
    TransformWatcher(const TransformWatcher&) {}
    TransformWatcher& operator=(const TransformWatcher&) { return *this; }
    ~TransformWatcher() = default;

private:
    friend class Transform;
    TransformWatcher* m_NextWatcher = nullptr; // the next one watching the same transform
};

// Position, rotation and scale relative to a parent, and the parent-child hierarchy. The world position,
// rotation, scale and matrix are kept once worked out, until this transform or one above it changes.
class Transform : public Component
{
public:
    Vector3 localPosition() const { return m_LocalPosition; }
    Quaternion localRotation() const { return m_LocalRotation; }
    Vector3 localScale() const { return m_LocalScale; }
    Vector3 localEulerAngles() const { return m_LocalRotation.eulerAngles(); }
    void SetLocalPosition(Vector3 _P)
    {
        m_LocalPosition = _P;
        Changed();
    }
    void SetLocalRotation(const Quaternion& _R)
    {
        m_LocalRotation = _R.normalized();
        Changed();
    }
    void SetLocalScale(Vector3 _S)
    {
        m_LocalScale = _S;
        Changed();
    }
    void SetLocalEulerAngles(Vector3 _E) { SetLocalRotation(Quaternion::Euler(_E)); }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    Vector3 lossyScale() const;
    void SetPosition(Vector3 _P);
    void SetRotation(const Quaternion& _R);
    void SetEulerAngles(Vector3 _E) { SetRotation(Quaternion::Euler(_E)); }
    void SetPositionAndRotation(Vector3 _P, const Quaternion& _R);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    void SetForward(Vector3 _F) { SetRotation(Quaternion::LookRotation(_F)); }
    void SetUp(Vector3 _U) { SetRotation(Quaternion::FromToRotation(Vector3::up(), _U)); }

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vector3 TransformPoint(Vector3 _P) const;
    Vector3 InverseTransformPoint(Vector3 _P) const;
    Vector3 TransformDirection(Vector3 _D) const { return rotation() * _D; }
    Vector3 InverseTransformDirection(Vector3 _D) const { return Quaternion::Inverse(rotation()) * _D; }
    Vector3 TransformVector(Vector3 _V) const { return TransformPoint(_V) - TransformPoint(Vector3::zero()); }

    void Translate(Vector3 _Delta, Space _Space = Space::Self);
    void Rotate(Vector3 _EulerDegrees, Space _Space = Space::Self);
    void Rotate(Vector3 _Axis, float _Degrees, Space _Space = Space::Self);
    void RotateAround(Vector3 _Point, Vector3 _Axis, float _Degrees);
    void LookAt(Vector3 _Target, Vector3 _Up = Vector3::up());
    void LookAt(const Transform& _Target, Vector3 _Up = Vector3::up()) { LookAt(_Target.position(), _Up); }

    Transform* parent() const { return m_Parent; }
    Transform& root();
    // Keeps the world pose by default, as a re-parented object should not jump.
    void SetParent(Transform* _Parent, bool _WorldPositionStays = true);
    int childCount() const { return static_cast<int>(m_Children.size()); }
    Transform* GetChild(int _Index) const { return m_Children.at(static_cast<size_t>(_Index)); }
    const std::vector<Transform*>& children() const { return m_Children; }
    Transform* Find(const std::string& _Name) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int _Index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& _Parent) const;
    // Called with a transform whose place in the hierarchy is about to change and again once it has (a
    // new parent, a new sibling order), so that a layout above it can follow. Set by the interface.
    static inline void (*onHierarchyChanged)(const Transform& _Moved) = nullptr;

    // Differs from any value read before whenever the world pose may have changed since (a local value
    // of this transform or of one above it, or a parent), so a reader can skip an unchanged transform.
    uint64_t changeCount() const
    {
        Observed();
        return m_ChangeCount;
    }
    // Watching changes nothing of the transform. A watcher is added once and removed before it goes.
    void AddWatcher(TransformWatcher& _Watcher) const;
    void RemoveWatcher(TransformWatcher& _Watcher) const;

private:
    friend class World;
    friend class GameObject;
    void TellWatchers() const;
    enum : uint8_t
    {
        c_CachedPosition = 1,
        c_CachedRotation = 2,
        c_CachedScale = 4,
        c_CachedMatrix = 8,
    };
    // Drops what is kept of the world pose, here and below. A transform left unread since its last change
    // (m_Unread) has everything below it unread too, so the walk stops there.
    void Changed()
    {
        if (m_Unread)
            return;
        ChangedBelow();
    }
    void ChangedBelow();
    // Something read this transform's world pose, which reads every transform above it too.
    void Observed() const
    {
        for (const Transform* t = this; t && t->m_Unread; t = t->m_Parent)
            t->m_Unread = false;
    }

    Vector3 m_LocalPosition;
    Quaternion m_LocalRotation;
    Vector3 m_LocalScale = Vector3::one();
    Transform* m_Parent = nullptr;
    std::vector<Transform*> m_Children;
    uint64_t m_ChangeCount = 1;
    mutable bool m_Unread = true;
    mutable uint8_t m_Cached = 0;
    mutable Vector3 m_Position;
    mutable Quaternion m_Rotation;
    mutable Vector3 m_LossyScale;
    mutable Matrix4x4 m_LocalToWorld;
    mutable TransformWatcher* m_Watchers = nullptr;
};
