/*
 * Finds the point of an arm's collider nearest to a given position, in world space.
 */
#include "characters/ArmReach.h"

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

#include <algorithm>

Vector3 ArmReachPoint(const Collider& _Arm, Vector3 _From)
{
    if (const CapsuleCollider* capsule = dynamic_cast<const CapsuleCollider*>(&_Arm))
    {
        Vector3 axis = Vector3::zero();
        const int direction = std::clamp(capsule->direction(), 0, 2);
        (direction == 0 ? axis.x : direction == 1 ? axis.y : axis.z) = 1.0f;
        // The core line leaves out the round caps: height 10 and radius 1 give 4 each way. A
        // capsule no longer than its diameter shrinks to its centre.
        const float half = std::max(0.0f, capsule->height() * 0.5f - capsule->radius());
        const Transform& transform = capsule->transform();
        const Vector3 a = transform.TransformPoint(capsule->center() - axis * half);
        const Vector3 b = transform.TransformPoint(capsule->center() + axis * half);
        const Vector3 ab = b - a;
        const float length = ab.sqrMagnitude();
        // The clamp keeps the point between the ends; a core line of almost no length would divide
        // by zero.
        const float t = length > 1e-8f ? std::clamp(Vector3::Dot(_From - a, ab) / length, 0.0f, 1.0f) : 0.0f;
        return a + ab * t;
    }
    const Bounds box = _Arm.bounds();
    return Vector3::Max(box.min(), Vector3::Min(box.max(), _From));
}
