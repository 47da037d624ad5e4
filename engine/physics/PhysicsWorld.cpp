/*
 * Puts a world's physics behind one system: settings, queries and the step go straight to the
 * PhysicsScene it owns, and the engine's fixed-step and scene-unload hooks become its Step and
 * Clear. The one piece of work done here is the debug drawing, which asks the scene for collider
 * shapes and draws each in its own frame through the shared Gizmos state.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/overlay/Gizmos.h"
#include "engine/physics/PhysicsScene.h"

PhysicsWorld::PhysicsWorld() : m_Scene(std::make_unique<PhysicsScene>()) {}

// Defined here because destroying the unique_ptr needs the complete PhysicsScene, which the header
// only declares.
PhysicsWorld::~PhysicsWorld() = default;

Vector3 PhysicsWorld::gravity() const { return m_Scene->gravity(); }
void PhysicsWorld::SetGravity(Vector3 _Gravity) { m_Scene->SetGravity(_Gravity); }

int PhysicsWorld::OverlapSphere(Vector3 _Center, float _Radius, int _LayerMask, std::vector<Collider*>& _Results,
                                bool _IncludeTriggers)
{
    return m_Scene->OverlapSphere(_Center, _Radius, _LayerMask, _Results, _IncludeTriggers);
}

int PhysicsWorld::OverlapSphereTriggers(Vector3 _Center, float _Radius, int _LayerMask, std::vector<Collider*>& _Results)
{
    return m_Scene->OverlapSphereTriggers(_Center, _Radius, _LayerMask, _Results);
}

Collider* PhysicsWorld::FirstOverlap(Vector3 _Center, float _Radius, int _LayerMask, bool _IncludeTriggers)
{
    return m_Scene->FirstOverlap(_Center, _Radius, _LayerMask, _IncludeTriggers);
}

bool PhysicsWorld::Raycast(Vector3 _Origin, Vector3 _Direction, RaycastHit& _Hit, float _MaxDistance, int _LayerMask,
                           bool _IncludeTriggers)
{
    return m_Scene->Raycast(_Origin, _Direction, _Hit, _MaxDistance, _LayerMask, _IncludeTriggers);
}

bool PhysicsWorld::SphereCast(Vector3 _Origin, float _Radius, Vector3 _Direction, RaycastHit& _Hit, float _MaxDistance,
                              int _LayerMask, bool _IncludeTriggers)
{
    return m_Scene->SphereCast(_Origin, _Radius, _Direction, _Hit, _MaxDistance, _LayerMask, _IncludeTriggers);
}

void PhysicsWorld::IgnoreLayerCollision(int _LayerA, int _LayerB, bool _Ignore)
{
    m_Scene->IgnoreLayerCollision(_LayerA, _LayerB, _Ignore);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int _LayerA, int _LayerB) const
{
    return m_Scene->GetIgnoreLayerCollision(_LayerA, _LayerB);
}

void PhysicsWorld::SyncTransforms() { m_Scene->SyncTransforms(); }
void PhysicsWorld::Prepare(const GameObject& _Root) { m_Scene->Prepare(_Root); }
void PhysicsWorld::GetColliderShapes(std::vector<ColliderShape>& _Out) const { m_Scene->GetColliderShapes(_Out); }
PhysicsStats PhysicsWorld::stats() const { return m_Scene->stats(); }
void PhysicsWorld::OnFixedStep(float _Step) { m_Scene->Step(_Step); }
void PhysicsWorld::OnSceneUnloaded() { m_Scene->Clear(); }

void PhysicsWorld::OnDrawGizmos()
{
    if (!DebugSwitches::colliders)
        return;
    GetColliderShapes(m_GizmoShapes);
    for (const ColliderShape& shape : m_GizmoShapes)
    {
        Gizmos::color = shape.isTrigger ? Color(1.0f, 0.9f, 0.2f, 1.0f) : Color(0.2f, 1.0f, 0.4f, 1.0f);
        // The scale stays one because each case below applies the shape's size itself; putting it
        // in the matrix too would count it twice.
        Gizmos::matrix = Matrix4x4::TRS(shape.center, shape.rotation, Vector3::one());
        switch (shape.type)
        {
        case ColliderType::Box: Gizmos::DrawWireCube(Vector3::zero(), shape.size); break;
        case ColliderType::Sphere: Gizmos::DrawWireSphere(Vector3::zero(), shape.radius); break;
        case ColliderType::Capsule:
        {
            Vector3 axis;
            // The height includes the caps, so a height of 2 and a radius of 0.5 put the end
            // spheres at 0.5 either side of the centre. A capsule shorter than its diameter clamps
            // to 0 and draws as one sphere.
            axis[shape.direction] = std::max(0.0f, shape.height * 0.5f - shape.radius);
            Gizmos::DrawWireSphere(axis, shape.radius);
            Gizmos::DrawWireSphere(-axis, shape.radius);
            break;
        }
        case ColliderType::ConvexMesh:
            // Joins the vertices in stored order, not along the hull's edges; starting at 1 means
            // that fewer than two draw nothing.
            if (shape.vertices)
                for (size_t i = 1; i < shape.vertices->size(); ++i)
                    Gizmos::DrawLine(Vector3::Scale(shape.size, (*shape.vertices)[i - 1]),
                                     Vector3::Scale(shape.size, (*shape.vertices)[i]));
            break;
        }
    }
    // The matrix is shared, so later gizmos would otherwise be drawn in the last collider's frame.
    Gizmos::matrix = Matrix4x4::identity();
}
