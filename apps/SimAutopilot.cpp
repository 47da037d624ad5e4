#include "apps/SimAutopilot.h"

#include "characters/Player.h"
#include "core/GameManager.h"
#include "core/Level.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "titan/CrashObject.h"
#include "titan/ShockwaveManager.h"

namespace
{
// Where the thumb rests on the joystick, and how far it pushes, in screen pixels.
constexpr Vector2 c_StickCentre{270.0f, 250.0f};
constexpr float c_StickReach = 50.0f;
constexpr float c_EdgeKeepOut = 5.0f;      // metres from the floor's edge
constexpr float c_CrowdKeepOut = 5.0f;     // metres from another character (bumps reach 3.5)
constexpr float c_CrashKeepOut = 11.0f;    // metres from where a fist or a rock comes down
constexpr float c_WaveJumpDistance = 1.8f; // to the nearest crest
constexpr float c_ArmJumpDistance = 3.0f;
constexpr float c_DestinationTimeout = 4.0f;

Vector3 Flat(Vector3 _V) { return {_V.x, 0.0f, _V.z}; }
} // namespace

void SimAutopilot::Release()
{
    if (m_Holding)
        Input::QueuePointerUp(c_StickCentre);
    m_Holding = false;
    m_HasDestination = false;
}

void SimAutopilot::Update()
{
    GameManager* match = GameManager::Instance();
    Player* player = match ? match->GetPlayer() : nullptr;
    if (!player || player->IsDead())
    {
        Release();
        return;
    }
    const Vector3 position = player->transform().position();
    // Releasing the stick jumps; the thumb comes back down the next frame.
    if (m_Holding && !player->isJumping() && ShouldJump(position))
    {
        Input::QueuePointerUp(c_StickCentre);
        m_Holding = false;
        return;
    }
    if (!m_Holding)
    {
        Input::QueuePointerDown(c_StickCentre);
        m_Holding = true;
    }
    const Vector3 direction = ChooseDirection(position);
    // The game camera looks along +z: up the screen is +z, right is +x.
    Input::QueuePointerMove(c_StickCentre + Vector2{direction.x, direction.z} * c_StickReach);
}

Vector3 SimAutopilot::ChooseDirection(Vector3 _Position)
{
    const Level* level = GameManager::Instance()->level();
    const float now = Time::time();
    if (!m_HasDestination || Flat(m_Destination - _Position).magnitude() < 2.0f ||
        now - m_DestinationTime > c_DestinationTimeout)
    {
        m_Destination = level ? level->GetPosition() : Vector3::zero();
        m_DestinationTime = now;
        m_HasDestination = true;
    }
    Vector3 steer = Flat(m_Destination - _Position).normalized();

    NavMeshHit edge;
    if (NavMesh::FindClosestEdge(_Position, edge, NavMesh::AllAreas) && edge.distance < c_EdgeKeepOut)
    {
        // Back towards the middle of the floor, harder the closer the edge.
        const Vector3 inwards = Flat((level ? level->m_LevelCenter : Vector3::zero()) - _Position).normalized();
        steer += inwards * (2.0f * (1.0f - edge.distance / c_EdgeKeepOut) + 0.5f);
    }
    for (const CrashObject* crash : GameManager::Instance()->crashObjects())
    {
        // A warning ring or a falling shadow: out from under it, before anything else.
        const Vector3 away = Flat(_Position - crash->crashPoint());
        const float distance = away.magnitude();
        if (distance < c_CrashKeepOut)
            steer += (distance > 1e-3f ? away / distance : Vector3::right()) * (1.0f - distance / c_CrashKeepOut) * 4.0f;
    }
    for (const Ref<Character>& other : GameManager::Instance()->characters())
    {
        if (!other || other->IsDead() || other.get() == GameManager::Instance()->GetPlayer())
            continue;
        const Vector3 away = Flat(_Position - other->transform().position());
        const float distance = away.magnitude();
        if (distance < c_CrowdKeepOut && distance > 1e-3f)
            steer += away / distance * (1.0f - distance / c_CrowdKeepOut) * 1.5f;
    }
    return steer.normalized();
}

bool SimAutopilot::ShouldJump(Vector3 _Position)
{
    if (const ShockwaveManager* waves = ShockwaveManager::Instance())
    {
        Vector3 crest;
        float distance = 0.0f;
        if (waves->GetNearestWavePosition(_Position, crest, distance) && distance < c_WaveJumpDistance)
            return true;
    }
    Physics::OverlapSphere(_Position, c_ArmJumpDistance, -1, m_Nearby);
    for (const Collider* arm : m_Nearby)
        if (arm->gameObject().CompareTag("Arm"))
            return true;
    return false;
}
