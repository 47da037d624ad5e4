#include "bots/IA.h"

#include "characters/ArmReach.h"
#include "characters/CharacterModel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/overlay/Gizmos.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "map/MapManager.h"
#include "titan/ShockwaveManager.h"

namespace
{
Vector3 Flat(Vector3 _V)
{
    _V.y = 0.0f;
    return _V;
}

// Exact equality (Vector3's == allows a tiny difference).
bool SameBits(Vector3 _A, Vector3 _B) { return _A.x == _B.x && _A.y == _B.y && _A.z == _B.z; }
} // namespace

void IA::Awake()
{
    Character::Awake();
    m_Path.corners.reserve(32);
    m_ArmBuffer.reserve(16);
    m_Forward = Vector3{0.0f, 0.0f, 1.0f};
    m_NearestSwipeDistance = FLT_MAX;
    RandomizeBehaviour();
}

void IA::AttachModel(const Template& _ModelPrefab, Color _Color, Color _UIColor)
{
    Character::AttachModel(_ModelPrefab, _Color, _UIColor);
    if (m_Model)
        m_Model->SetArrowEnable(false);
}

void IA::OnGamePhaseChanged(GamePhase _OldPhase, GamePhase _NewPhase)
{
    Character::OnGamePhaseChanged(_OldPhase, _NewPhase);
    if (_NewPhase != GamePhase::PRE_FAILURE)
        return;
    // The user has lost: every bot, the dead ones too, comes back to the floor and cheers.
    Celebrate();
}

void IA::OnJumpEnded()
{
    Character::OnJumpEnded();
    RandomizeBehaviour();
}

void IA::OnTriggerEnter(Collider& _Other)
{
    if (!_Other.gameObject().CompareTag("Arm"))
        return;
    const Vector3 arm = _Other.transform().position();
    const Vector3 toArm = Flat(arm - BodyPosition());
    if (Vector3::Angle(transform().forward(), toArm) < c_ArmJumpAngle)
        Jump();
    else
    {
        m_DeathCause = DeathCause::ARM;
        Die(ThrowDirection(arm - transform().position()));
    }
}

void IA::RandomizeBehaviour()
{
    if (m_JoystickMode == JoystickMode::POSITION)
        ChangeBehaviour(Random::Range(0, 2) == 1 ? Behaviour::STAND : Behaviour::RANDOM);
    else if (m_JoystickMode == JoystickMode::DIRECTION)
        ChangeBehaviour(Behaviour::RANDOM);
}

void IA::ChangeBehaviour(Behaviour _Behaviour)
{
    switch (_Behaviour)
    {
    case Behaviour::STAND:
        m_Duration = Random::Range(m_StandDuration.x, m_StandDuration.y);
        if (m_Rigidbody)
            m_Rigidbody->SetVelocity(Vector3::zero());
        break;
    case Behaviour::RANDOM:
        m_Duration = Random::Range(m_RandomDuration.x, m_RandomDuration.y);
        PickRandomDestination();
        break;
    case Behaviour::JUMP:
        m_JumpDirection = Flat(m_NearestWavePos - BodyPosition()).normalized();
        Jump();
        break;
    case Behaviour::SWIPE_JUMP:
        m_JumpDirection = Flat(m_NearestSwipePos - BodyPosition()).normalized();
        m_NearestSwipeDistance = FLT_MAX;
        Jump();
        break;
    case Behaviour::GO_TO_JUMP:
    case Behaviour::GO_TO_SWIPE_JUMP: break;
    }
    m_Time = Time::time();
    m_Behaviour = _Behaviour;
}

Vector3 IA::DrawDestination() const
{
    const float angle = Random::Range(0.0f, 360.0f);
    const Vector3 raw =
        BodyPosition() + Quaternion::AngleAxis(angle, Vector3::up()) * Vector3{0.0f, 0.0f, 1.0f} * c_RandomDistance;
    NavMeshHit hit;
    if (NavMesh::SamplePosition(raw, hit, c_DestinationSampleDistance, NavMesh::AllAreas))
        return hit.position;
    return raw;
}

void IA::PickRandomDestination()
{
    float bestRoom = -1.0f;
    for (int draw = 0; draw < c_DestinationDraws; ++draw)
    {
        const Vector3 candidate = DrawDestination();
        // Room beyond the keep-out counts as the keep-out: such a draw is taken whatever its room.
        NavMeshHit edge;
        const EdgeReach reach = NavMesh::FindEdgeWithin(candidate, c_EdgeKeepOut, edge, NavMesh::AllAreas);
        const float room = reach == EdgeReach::Within   ? edge.distance
                           : reach == EdgeReach::Beyond ? c_EdgeKeepOut
                                                        : FLT_MAX;
        if (room > bestRoom)
        {
            bestRoom = room;
            m_Destination = candidate;
        }
        if (room >= c_EdgeKeepOut)
            break;
    }
}

const Character* IA::NearestOther(Vector3 _Towards, float _MaxAngle)
{
    if (!m_MapManager)
        return nullptr;
    const Vector3 body = BodyPosition();
    const Vector3 heading = Flat(_Towards - body);
    m_MapManager->FindEntities(body, c_CrowdKeepOut * c_CrowdKeepOut, m_MapBuffer, -1);
    const Character* nearest = nullptr;
    float nearestDistance = FLT_MAX;
    for (GameObject* entity : m_MapBuffer)
    {
        if (entity == &gameObject())
            continue;
        const Character* other = entity->GetComponent<Character>();
        if (!other || other->IsDead() || other->isJumping())
            continue;
        const Vector3 toOther = Flat(other->transform().position() - body);
        if (_MaxAngle < 180.0f && Vector3::Angle(heading, toOther) >= _MaxAngle)
            continue;
        if (toOther.sqrMagnitude() < nearestDistance)
        {
            nearestDistance = toOther.sqrMagnitude();
            nearest = other;
        }
    }
    return nearest;
}

void IA::StepAsideFrom(const Character& _Other)
{
    ChangeBehaviour(Behaviour::RANDOM);
    Vector3 away = Flat(BodyPosition() - _Other.transform().position());
    away = away.sqrMagnitude() > Mathf::Epsilon ? away.normalized() : Flat(transform().forward() * -1.0f).normalized();
    const Vector3 raw = BodyPosition() + away * c_RandomDistance;
    m_Destination = raw;
    NavMeshHit hit;
    if (NavMesh::SamplePosition(raw, hit, c_DestinationSampleDistance, NavMesh::AllAreas))
        m_Destination = hit.position;
}

void IA::GoToDestination(Vector3 _Destination, bool _Move)
{
    const Vector3 body = BodyPosition();
    // A wandering bot steers for the same destination step after step: its floor point is sampled again
    // only when the destination or the mesh has changed.
    const uint64_t generation = NavMesh::Generation();
    if (generation == 0 || generation != m_AimGeneration || !SameBits(_Destination, m_AimSampledFor))
    {
        NavMeshHit hit;
        m_AimSampleHit = NavMesh::SamplePosition(_Destination, hit, c_AimSampleDistance, NavMesh::AllAreas);
        m_AimSample = hit.position;
        m_AimSampledFor = _Destination;
        m_AimGeneration = generation;
    }
    Vector3 aim = m_AimSampleHit ? m_AimSample : _Destination;
    m_RequestedAim = _Destination;
    m_SampledAim = aim;
    // Follow the floor's real path: head for its first corner after the start.
    if (NavMesh::CalculatePath(body, aim, NavMesh::AllAreas, m_Path) && m_Path.corners.size() >= 2)
        aim = m_Path.corners[1];
    m_CornerAim = aim;
    m_IsSteering = true;

    const float step = Time::fixedDeltaTime();
    m_Forward = Flat(aim - body);
    if (m_Forward != Vector3::zero())
    {
        const Vector3 blend = Vector3::Lerp(transform().forward(), m_Forward, 2.0f * step);
        if (blend.sqrMagnitude() > Mathf::Epsilon)
            FaceDirection(blend);
    }
    if (_Move)
    {
        m_HasMoved = true;
        if (m_Rigidbody)
            m_Rigidbody->SetVelocity(transform().forward() * (m_Speed * step));
    }
}

bool IA::CheckDestination()
{
    if (Flat(BodyPosition() - m_Destination).sqrMagnitude() >= c_SqrArrivalDistance)
        return false;
    PickRandomDestination();
    ChangeBehaviour(Behaviour::RANDOM);
    return true;
}

bool IA::CheckWave(float _Threshold, Behaviour _Next)
{
    // Only a ring still coming counts; a pushed bot cannot aim.
    if (!m_HasNearestWavePos || m_IsNearestWaveInnerOrOutter || m_IsBumping || !(m_NearestWaveDistance < _Threshold))
        return false;
    ChangeBehaviour(_Next);
    return true;
}

bool IA::CheckWaveJumpPrepare() { return CheckWave(m_DistanceToPrepareJump, Behaviour::GO_TO_JUMP); }
bool IA::CheckWaveJump() { return CheckWave(m_DistanceToJump, Behaviour::JUMP); }

bool IA::NoteArm(const Collider& _Collider, Vector3 _Body)
{
    if (!_Collider.gameObject().CompareTag("Arm"))
        return false;
    // Measured to where the arm reaches (the hand lying on the floor), not to its elbow.
    const Vector3 arm = ArmReachPoint(_Collider, _Body);
    const float distance = (arm - _Body).magnitude();
    if (distance < m_NearestSwipeDistance)
    {
        m_NearestSwipeDistance = distance;
        m_NearestSwipePos = arm;
    }
    return true;
}

bool IA::CheckSwipe(float _Threshold, Behaviour _Next)
{
    if (m_IsBumping)
        return false;
    const Vector3 body = BodyPosition();
    // The nearest arm distance is a record kept until the swipe jump, not only the arms in reach now,
    // but only while some arm is in reach: once none is, the record is of an arm that has gone.
    if (m_NearestSwipeDistance < _Threshold)
    {
        // The record is already under the threshold (kept from a farther reach): the first collider in
        // reach, of any kind, ends the search; none at all, and the record goes.
        const Collider* first = Physics::FirstOverlap(body, m_DistanceToPrepareSwipeJump, -1);
        if (!first)
        {
            m_NearestSwipeDistance = FLT_MAX;
            return false;
        }
        NoteArm(*first, body);
        ChangeBehaviour(_Next);
        return true;
    }
    // Otherwise only an arm can bring the record under it, and arms are triggers: the triggers in reach
    // are all the search needs, not the floor's many tiles.
    Physics::OverlapSphereTriggers(body, m_DistanceToPrepareSwipeJump, -1, m_ArmBuffer);
    bool sawArm = false;
    for (const Collider* collider : m_ArmBuffer)
    {
        sawArm = NoteArm(*collider, body) || sawArm;
        if (m_NearestSwipeDistance < _Threshold)
        {
            ChangeBehaviour(_Next);
            return true;
        }
    }
    if (!sawArm)
        m_NearestSwipeDistance = FLT_MAX;
    return false;
}

bool IA::CheckWaveGone()
{
    // No ring left, or the nearest edge is an inner one: the ring went by. Nothing to walk into.
    if (m_HasNearestWavePos && !m_IsNearestWaveInnerOrOutter)
        return false;
    ChangeBehaviour(Behaviour::RANDOM);
    return true;
}

bool IA::CheckSwipeGone()
{
    if (m_NearestSwipeDistance != FLT_MAX)
        return false;
    ChangeBehaviour(Behaviour::RANDOM);
    return true;
}

bool IA::CheckSwipeJumpPrepare() { return CheckSwipe(m_DistanceToPrepareSwipeJump, Behaviour::GO_TO_SWIPE_JUMP); }
bool IA::CheckSwipeJump() { return CheckSwipe(m_DistanceToSwipeJump, Behaviour::SWIPE_JUMP); }

bool IA::RunBehaviour()
{
    const float now = Time::time();
    switch (m_Behaviour)
    {
    case Behaviour::STAND:
        if (CheckSwipeJumpPrepare() || CheckWaveJumpPrepare())
            return false;
        // Another bot close by: it steps out of its way before they shove each other. The user may
        // still catch it standing.
        if (!m_IsBumping)
            if (const Character* other = NearestOther(BodyPosition() + transform().forward(), 180.0f);
                other && dynamic_cast<const IA*>(other))
            {
                StepAsideFrom(*other);
                break;
            }
        if (m_Rigidbody)
            m_Rigidbody->SetVelocity(Vector3::zero());
        if (now - m_Time > m_Duration)
            ChangeBehaviour(Behaviour::RANDOM);
        break;
    case Behaviour::RANDOM:
        if (CheckSwipeJumpPrepare() || CheckWaveJumpPrepare())
            return false;
        // Waits for the other to pass rather than shove it.
        if (!m_IsBumping && NearestOther(m_Destination, c_CrowdAngle))
        {
            ChangeBehaviour(Behaviour::STAND);
            break;
        }
        GoToDestination(m_Destination, true);
        // A new destination, but the spell's timer runs on.
        if (Flat(BodyPosition() - m_Destination).sqrMagnitude() < c_SqrArrivalDistance)
            PickRandomDestination();
        if (now - m_Time > m_Duration)
            RandomizeBehaviour();
        break;
    case Behaviour::GO_TO_JUMP:
        if (CheckWaveJump() || CheckWaveGone())
            return false;
        // Into the oncoming ring: its centre lies beyond it.
        GoToDestination(m_NearestWavePos, true);
        break;
    case Behaviour::GO_TO_SWIPE_JUMP:
        if (CheckSwipeJump() || CheckSwipeGone())
            return false;
        GoToDestination(m_NearestSwipePos, true);
        if (CheckDestination())
            return false;
        break;
    case Behaviour::JUMP:
    case Behaviour::SWIPE_JUMP: GoToDestination(BodyPosition() + m_JumpDirection, true); break;
    }
    return true;
}

void IA::FixedUpdate()
{
    if (!m_IsPlaying || m_IsDead)
        return;
    m_HasMoved = false;
    m_IsSteering = false;
    m_HasNearestWavePos = m_ShockwaveManager &&
                          m_ShockwaveManager->GetNearestWavePosition(BodyPosition(), m_NearestWavePos,
                                                                     m_NearestWaveDistance, m_IsNearestWaveInnerOrOutter);
    if (!RunBehaviour())
        return;
    if (m_HasMoved)
        StartMove();
    else
        StopMove();
    Character::FixedUpdate();
}

void IA::OnDrawGizmos()
{
    if (!DebugSwitches::waveRings)
        return;
    const Vector3 body = BodyPosition();
    Gizmos::color = Color::white();
    Gizmos::DrawWireSphere(body, m_DistanceToPrepareJump);
    Gizmos::color = Color{1.0f, 0.92f, 0.016f, 1.0f};
    Gizmos::DrawWireSphere(body, m_DistanceToJump);
    if (m_HasNearestWavePos)
    {
        Gizmos::color = Color::red();
        Gizmos::DrawLine(body, m_NearestWavePos);
    }
    if (!m_IsSteering)
        return;
    Gizmos::color = Color{0.0f, 0.0f, 1.0f, 1.0f};
    Gizmos::DrawLine(body, m_RequestedAim);
    Gizmos::color = Color{0.0f, 1.0f, 1.0f, 1.0f};
    Gizmos::DrawLine(body, m_SampledAim);
    Gizmos::color = Color{0.0f, 1.0f, 0.0f, 1.0f};
    Gizmos::DrawLine(body, m_CornerAim);
}
