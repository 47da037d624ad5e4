#pragma once
#include "engine/core/Mathf.h"
#include "engine/physics/PhysicsTypes.h"

#include <vector>

class PhysicsWorld;

// Queries and settings of the active world's PhysicsWorld. Without one they log an error once and find nothing.
class Physics
{
public:
    // Every layer except "Ignore Raycast" (2).
    static constexpr int DefaultRaycastLayers = ~(1 << 2);

    static PhysicsWorld* world();

    static Vector3 gravity();
    static void SetGravity(Vector3 _Gravity);

    static int OverlapSphere(Vector3 _Center, float _Radius, int _LayerMask, std::vector<Collider*>& _Results,
                             bool _IncludeTriggers = true);
    static bool Raycast(Vector3 _Origin, Vector3 _Direction, RaycastHit& _Hit, float _MaxDistance = Mathf::Infinity,
                        int _LayerMask = DefaultRaycastLayers, bool _IncludeTriggers = false);
    static bool SphereCast(Vector3 _Origin, float _Radius, Vector3 _Direction, RaycastHit& _Hit,
                           float _MaxDistance = Mathf::Infinity, int _LayerMask = DefaultRaycastLayers,
                           bool _IncludeTriggers = false);

    static void IgnoreLayerCollision(int _LayerA, int _LayerB, bool _Ignore = true);
    static bool GetIgnoreLayerCollision(int _LayerA, int _LayerB);

    static void SyncTransforms();
    // Every collider's world shape, for the debug overlay's wireframes.
    static void GetColliderShapes(std::vector<ColliderShape>& _Out);
};
