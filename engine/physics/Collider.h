#pragma once
#include "engine/core/Component.h"
#include "engine/core/Geometry.h"
#include "engine/physics/PhysicsTypes.h"

#include <vector>

class PhysicsScene;
struct ColliderState;

// A shape that takes part in the simulation while it is enabled on an active object. Without a Rigidbody on
// its object or a parent it is static (and follows its transform when that moves); otherwise it is part of
// the nearest body. Its layer is its object's layer. Shapes scale with the transform's lossy scale.
class Collider : public Behaviour
{
public:
    virtual ColliderType type() const = 0;

    bool isTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool _IsTrigger);
    int layer() const;
    // The nearest Rigidbody on this object or its parents, or null.
    Rigidbody* attachedRigidbody() const;
    // World axis-aligned box around the shape at its transform's current pose.
    Bounds bounds() const;
    // The shape in world space at its transform's current pose.
    ColliderShape worldShape() const;

protected:
    Collider() = default;
    void OnEnable() override;
    void OnDisable() override;
    // Subclasses call this when a shape parameter changes, so the simulation rebuilds the shape.
    void ShapeChanged();
    // Logs a setter's rejected value, naming this collider's object.
    void LogRejected(const char* _Field, const std::string& _Why) const;

private:
    friend class PhysicsScene;
    // The engine's hooks are protected in Component; a pointer to member formed through this class reaches them.
    static void SendTriggerEnter(Component& _Target, Collider& _Other);
    static void SendCollisionEnter(Component& _Target, const Collision& _Collision);

    bool m_IsTrigger = false;
    PhysicsScene* m_Scene = nullptr;
    ColliderState* m_State = nullptr;
    bool m_SparePromised = false; // Physics::Prepare kept a record for it
};

class BoxCollider : public Collider
{
public:
    ColliderType type() const override { return ColliderType::Box; }
    Vector3 center() const { return m_Center; }
    void SetCenter(Vector3 _Center);
    Vector3 size() const { return m_Size; }
    void SetSize(Vector3 _Size);

private:
    Vector3 m_Center;
    Vector3 m_Size = Vector3::one();
};

class SphereCollider : public Collider
{
public:
    ColliderType type() const override { return ColliderType::Sphere; }
    Vector3 center() const { return m_Center; }
    void SetCenter(Vector3 _Center);
    float radius() const { return m_Radius; }
    void SetRadius(float _Radius);

private:
    Vector3 m_Center;
    float m_Radius = 0.5f;
};

class CapsuleCollider : public Collider
{
public:
    ColliderType type() const override { return ColliderType::Capsule; }
    Vector3 center() const { return m_Center; }
    void SetCenter(Vector3 _Center);
    float radius() const { return m_Radius; }
    void SetRadius(float _Radius);
    // End to end, caps included; a height below twice the radius makes a sphere.
    float height() const { return m_Height; }
    void SetHeight(float _Height);
    // The axis the capsule runs along: 0, 1, 2 = local x, y, z.
    int direction() const { return m_Direction; }
    void SetDirection(int _Direction);

private:
    Vector3 m_Center;
    float m_Radius = 0.5f;
    float m_Height = 2.0f;
    int m_Direction = 1;
};

// A convex hull around a vertex list given in the object's local space.
class MeshCollider : public Collider
{
public:
    ColliderType type() const override { return ColliderType::ConvexMesh; }
    // Only convex hulls are simulated; asking for a concave mesh logs an error and changes nothing.
    bool convex() const { return true; }
    void SetConvex(bool _Convex);
    const std::vector<Vector3>& vertices() const { return m_Vertices; }
    void SetConvexVertices(std::vector<Vector3> _Vertices);

private:
    std::vector<Vector3> m_Vertices;
};
