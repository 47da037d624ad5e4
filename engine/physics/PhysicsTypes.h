#pragma once
#include "engine/core/Quaternion.h"

#include <vector>

class Collider;
class GameObject;
class Rigidbody;

// How AddForce and AddTorque read their vector.
enum class ForceMode
{
    Force,          // newtons, spread over the next step
    Acceleration,   // like Force, but ignores the mass
    Impulse,        // newton-seconds, at once
    VelocityChange, // like Impulse, but ignores the mass
};

// Axes a body may not move along or turn around (world axes), as flags.
enum class RigidbodyConstraints : int
{
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints _A, RigidbodyConstraints _B)
{
    return static_cast<RigidbodyConstraints>(static_cast<int>(_A) | static_cast<int>(_B));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints _A, RigidbodyConstraints _B)
{
    return static_cast<RigidbodyConstraints>(static_cast<int>(_A) & static_cast<int>(_B));
}
constexpr bool HasFlag(RigidbodyConstraints _Set, RigidbodyConstraints _Flag)
{
    return (static_cast<int>(_Set) & static_cast<int>(_Flag)) != 0;
}

struct ContactPoint
{
    Vector3 point;
    Vector3 normal;          // unit, pointing from the other collider towards the one receiving the callback
    float separation = 0.0f; // negative while the shapes overlap
};

// What OnCollisionEnter receives, seen from the object being called: the fields name the other side.
// Valid only during the callback.
struct Collision
{
    Collider* collider = nullptr;     // the other collider
    Rigidbody* rigidbody = nullptr;   // its body, null for a static collider
    GameObject* gameObject = nullptr; // the other collider's object
    std::vector<ContactPoint> contacts;
    Vector3 relativeVelocity; // the other side's velocity minus this side's, just before the step
    Vector3 impulse;          // total impulse the contact gave this side during the step
};

struct RaycastHit
{
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
};

enum class ColliderType
{
    Box,
    Sphere,
    Capsule,
    ConvexMesh,
};

// A collider's shape in world space, for debug drawing and tests.
struct ColliderShape
{
    ColliderType type = ColliderType::Box;
    const Collider* collider = nullptr;
    bool isTrigger = false;
    Vector3 center;      // world centre of the shape
    Quaternion rotation; // world rotation of the shape's frame
    Vector3 size;        // Box: full edge lengths; ConvexMesh: the scale applied to the vertices
    float radius = 0.0f; // Sphere, Capsule
    float height = 0.0f; // Capsule: end to end, caps included
    int direction = 1;   // Capsule: 0, 1, 2 = local x, y, z
    const std::vector<Vector3>* vertices = nullptr; // ConvexMesh: world = center + rotation * Scale(size, v)
};
