#pragma once
#include "engine/core/Mathf.h"
#include "engine/physics/PhysicsTypes.h"

#include <vector>

class GameObject;
class PhysicsWorld;

// Queries and settings of the active world's PhysicsWorld. Without one they log an error once a run and
// find nothing: OverlapSphere clears the list and returns 0, the casts return false.
//
// What every query sees:
// - Colliders enabled on active objects; one disabled or deactivated drops out at once.
// - Each collider where the last physics step (or SyncTransforms) left it. A collider added or reshaped
//   since counts at its current place, but a move of its transform by code does not show until then.
// - The layer mask: a collider counts when the bit (1 << its object's layer) is set, read at query time;
//   -1 (LayerMask::Everything) takes every layer, 0 none. The layer collision matrix plays no part.
// - Triggers only when _IncludeTriggers is true: OverlapSphere takes them by default, the casts do not.
// Distances are in world units; a direction need not be unit length.
class Physics
{
public:
    // Every layer except "Ignore Raycast" (2).
    static constexpr int DefaultRaycastLayers = ~(1 << 2);

    // The active world's physics, or null (logged once a run).
    static PhysicsWorld* world();

    // Without a world: (0, -9.81, 0), and SetGravity does nothing.
    static Vector3 gravity();
    static void SetGravity(Vector3 _Gravity);

    // Clears _Results, then appends each collider whose real shape (not its box) touches the sphere, once,
    // in the order the colliders were created (a re-enabled one keeps its place): positions and the
    // physics internals never change the order. A shape exactly _Radius away counts. Returns the count.
    // A negative or non-finite radius or centre finds nothing. Allocates nothing once _Results has the room.
    static int OverlapSphere(Vector3 _Center, float _Radius, int _LayerMask, std::vector<Collider*>& _Results,
                             bool _IncludeTriggers = true);
    // The triggers OverlapSphere would find, alone and in the same order. It looks at the triggers only, so
    // it costs the same however many solid colliders (a floor of tiles) lie around.
    static int OverlapSphereTriggers(Vector3 _Center, float _Radius, int _LayerMask, std::vector<Collider*>& _Results);
    // The first (in creation order) of the colliders OverlapSphere would find, or null; it keeps no list,
    // so it allocates nothing however many colliders the sphere takes.
    static Collider* FirstOverlap(Vector3 _Center, float _Radius, int _LayerMask, bool _IncludeTriggers = true);
    // The nearest collider the ray meets within _MaxDistance (at most 10000). Fills _Hit with the point,
    // the unit surface normal, the distance from _Origin, the collider and its body (null for a static
    // collider); at an exact tie in distance either collider may come back. A collider the ray starts
    // inside is not hit: the ray goes on to what lies beyond. False with _Hit untouched on no hit, a zero
    // direction or a _MaxDistance not above 0.
    static bool Raycast(Vector3 _Origin, Vector3 _Direction, RaycastHit& _Hit, float _MaxDistance = Mathf::Infinity,
                        int _LayerMask = DefaultRaycastLayers, bool _IncludeTriggers = false);
    // The nearest collider a sphere of _Radius meets swept from _Origin within _MaxDistance (at most 10000).
    // _Hit.distance is how far the centre travels, _Hit.point where the sphere touches the collider.
    // Colliders the sphere already touches at _Origin (under the same mask and trigger choice) are left
    // out of the whole sweep. False with _Hit untouched on no hit, a zero direction, or a _MaxDistance or
    // _Radius not above 0.
    static bool SphereCast(Vector3 _Origin, float _Radius, Vector3 _Direction, RaycastHit& _Hit,
                           float _MaxDistance = Mathf::Infinity, int _LayerMask = DefaultRaycastLayers,
                           bool _IncludeTriggers = false);

    // The layer collision matrix (contacts and triggers; queries go by their own masks only).
    static void IgnoreLayerCollision(int _LayerA, int _LayerB, bool _Ignore = true);
    static bool GetIgnoreLayerCollision(int _LayerA, int _LayerB);

    // Takes in the transforms code moved since the last step now, so the queries after it see the moves.
    static void SyncTransforms();
    // Readies the simulation for the rigidbodies, colliders and joints below _Root (a hidden ragdoll, say)
    // that are to join it later: their bookkeeping is made now, so that showing them allocates nothing
    // on that side. Changes nothing in the simulation.
    static void Prepare(const GameObject& _Root);
    // Clears _Out, then every collider's world shape at its transform's current pose, in creation order,
    // for the debug overlay's wireframes.
    static void GetColliderShapes(std::vector<ColliderShape>& _Out);
};
