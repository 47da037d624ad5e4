#pragma once
#include "engine/core/World.h"
#include "engine/physics/PhysicsTypes.h"

#include <memory>
#include <vector>

class PhysicsScene;

// Counts for tests and the debug overlay.
struct PhysicsStats
{
    int bodies = 0;          // rigidbodies in the simulation
    int staticColliders = 0; // colliders without a body
    int colliders = 0;       // every collider in the simulation
    int joints = 0;          // joints holding
    int touchingPairs = 0;   // collider pairs in contact after the last step
};

// The simulation of one world: add it with world.AddSystem<PhysicsWorld>() before the scene is built.
// Each engine fixed step runs one step of the fixed delta time: transforms moved by code are synced in,
// the step runs, moving bodies write their poses back, then contact-begin callbacks go to both objects.
class PhysicsWorld : public WorldSystem
{
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vector3 gravity() const;
    void SetGravity(Vector3 _Gravity);

    // The queries behind Physics's, on this world's colliders: Physics.h says what each returns, in what
    // order and what it counts.
    // Clears _Results, then the colliders touching the sphere in creation order; returns the count.
    int OverlapSphere(Vector3 _Center, float _Radius, int _LayerMask, std::vector<Collider*>& _Results,
                      bool _IncludeTriggers = true);
    // The triggers among those, alone.
    int OverlapSphereTriggers(Vector3 _Center, float _Radius, int _LayerMask, std::vector<Collider*>& _Results);
    // The first of the colliders OverlapSphere would find, or null.
    Collider* FirstOverlap(Vector3 _Center, float _Radius, int _LayerMask, bool _IncludeTriggers = true);
    // The nearest collider along the ray within _MaxDistance; a shape the ray starts inside is not hit.
    bool Raycast(Vector3 _Origin, Vector3 _Direction, RaycastHit& _Hit, float _MaxDistance, int _LayerMask,
                 bool _IncludeTriggers = false);
    // The nearest collider a sphere swept along the ray meets; shapes it starts in are left out.
    bool SphereCast(Vector3 _Origin, float _Radius, Vector3 _Direction, RaycastHit& _Hit, float _MaxDistance,
                    int _LayerMask, bool _IncludeTriggers = false);

    // The layer collision matrix; it applies to contacts and triggers alike, not to queries, and outlives
    // scene loads.
    void IgnoreLayerCollision(int _LayerA, int _LayerB, bool _Ignore = true);
    bool GetIgnoreLayerCollision(int _LayerA, int _LayerB) const;

    // Picks up transforms moved since the last step now, instead of at the next step, so that queries see them.
    void SyncTransforms();
    // See Physics::Prepare.
    void Prepare(const GameObject& _Root);
    // The world shape of every enabled collider on an active object, in creation order.
    void GetColliderShapes(std::vector<ColliderShape>& _Out) const;
    PhysicsStats stats() const;

    void OnFixedStep(float _Step) override;
    void OnSceneUnloaded() override;
    void OnDormantCopyBuilt(const GameObject& _Copy) override { Prepare(_Copy); }
    // Wireframes of the colliders (green, triggers yellow) when the debug panel asks for them.
    void OnDrawGizmos() override;

    PhysicsScene& scene() { return *m_Scene; }

private:
    std::unique_ptr<PhysicsScene> m_Scene;
    std::vector<ColliderShape> m_GizmoShapes; // reused by the debug drawing
};
