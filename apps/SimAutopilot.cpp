#include "apps/SimAutopilot.h"

#include "characters/Player.h"
#include "characters/VisualJoystick.h"
#include "match/GameManager.h"
#include "match/Level.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/RectTransform.h"
#include "titan/CrashObject.h"
#include "titan/ShockwaveManager.h"

#include <algorithm>

namespace
{
// Where the thumb presses, and how far it pushes, when the scene has no joystick to aim at (pixels).
constexpr Vector2 c_FallbackStickCentre{270.0f, 250.0f};
constexpr float c_FallbackStickReach = 50.0f;
// How far the thumb pushes from the base's middle, as a share of the base's reach: within it, so
// that the base stays put and the stick's output is the direction asked for.
constexpr float c_StickPush = 0.8f;
constexpr float c_EdgeKeepOut = 5.0f;      // metres from the floor's edge
constexpr float c_CrowdKeepOut = 5.0f;     // metres from another character (bumps reach 3.5)
constexpr float c_CrashKeepOut = 11.0f;    // metres from where a fist or a rock comes down
constexpr float c_WaveJumpDistance = 0.6f; // to the nearest crest, at least
constexpr float c_WaveLeadTime = 0.22f;    // seconds before it arrives
constexpr float c_ArmJumpDistance = 3.0f;
constexpr float c_DestinationTimeout = 4.0f;

Vector3 Flat(Vector3 _V) { return {_V.x, 0.0f, _V.z}; }
} // namespace

using CustomPackages::VisualJoystick;

void SimAutopilot::Release()
{
    if (m_Holding)
        Input::QueuePointerUp(m_Thumb);
    m_Holding = false;
    m_HasDestination = false;
}

void SimAutopilot::PressStick()
{
    // Down on the middle of the base, wherever the layout put it, so that the stick pushes exactly
    // where the thumb then moves.
    m_Thumb = c_FallbackStickCentre;
    m_StickReach = c_FallbackStickReach;
    if (const VisualJoystick* stick = GameManager::Instance()->world().FindObjectOfType<VisualJoystick>())
        if (const RectTransform* base = stick->m_ContainerTr.get())
        {
            const Rect screen = base->GetScreenRect();
            const Rect local = base->rect();
            m_Thumb = screen.center();
            if (local.width > 0.0f)
                m_StickReach = stick->m_Amplitude * c_StickPush * screen.width / local.width;
        }
    m_StickCentre = m_Thumb;
    Input::QueuePointerDown(m_Thumb);
    m_Holding = true;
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
        Input::QueuePointerUp(m_Thumb);
        m_Holding = false;
        return;
    }
    if (!m_Holding)
        PressStick();
    const Vector3 direction = ChooseDirection(position);
    m_LastDirection = direction;
    // The game camera looks along +z: up the screen is +z, right is +x.
    m_Thumb = m_StickCentre + Vector2{direction.x, direction.z} * m_StickReach;
    Input::QueuePointerMove(m_Thumb);
}

Vector3 SimAutopilot::ChooseDirection(Vector3 _Position)
{
    const Level* level = GameManager::Instance()->level();
    const float now = Time::time();
    if (!m_HasDestination || Flat(m_Destination - _Position).magnitude() < 2.0f ||
        now - m_DestinationTime > c_DestinationTimeout)
    {
        if (m_OwnRandom)
        {
            const Random::Scope own(m_Random);
            m_Destination = level ? level->GetPosition() : Vector3::zero();
        }
        else
            m_Destination = level ? level->GetPosition() : Vector3::zero();
        m_DestinationTime = now;
        m_HasDestination = true;
    }
    Vector3 steer = Flat(m_Destination - _Position).normalized();

    NavMeshHit edge;
    if (NavMesh::FindClosestEdge(_Position, edge, NavMesh::AllAreas) && edge.distance < c_EdgeKeepOut)
    {
        // Away from that edge (the middle of the level may be a hole), harder the closer it is.
        Vector3 inwards = Flat(edge.normal);
        if (inwards.sqrMagnitude() < 1e-6f)
            inwards = Flat(_Position - edge.position);
        inwards = inwards.normalized();
        steer += inwards * (2.0f * (1.0f - edge.distance / c_EdgeKeepOut) + 0.5f);
    }
    for (const CrashObject* crash : GameManager::Instance()->crashObjects())
    {
        // A warning ring or a falling shadow: out from under it, before anything else.
        const Vector3 away = Flat(_Position - crash->crashPoint());
        const float distance = away.magnitude();
        if (distance < c_CrashKeepOut)
        {
            const Vector3 out = distance > 1e-3f ? away / distance : Vector3::right();
            steer += out * (4.0f * (1.0f - distance / c_CrashKeepOut));
        }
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
        if (waves->GetNearestWavePosition(_Position, crest, distance))
        {
            // Leave the ground a fixed time before the crest arrives, however fast it closes in.
            const float step = std::max(Time::deltaTime(), 1e-4f);
            const float closing = m_HadWave ? (m_WaveDistance - distance) / step : 0.0f;
            m_HadWave = true;
            m_WaveDistance = distance;
            if (distance < std::max(c_WaveJumpDistance, closing * c_WaveLeadTime))
                return true;
        }
        else
            m_HadWave = false;
    }
    Physics::OverlapSphere(_Position, c_ArmJumpDistance, -1, m_Nearby);
    for (const Collider* arm : m_Nearby)
        if (arm->gameObject().CompareTag("Arm"))
            return true;
    return false;
}
