/*
 * Runs what characters share: jumps, bumps, falls, deaths and their model. Each fixed step
 * advances a running jump, then, while m_IsPlaying holds, looks for a bump, adds the push and
 * checks the floor's edge. A landing passes through OnJumpEnded, which settles the body on the
 * floor or kills it; waves, tested in LateUpdate, and arms, met as triggers, kill too. These
 * deaths meet in Die, which acts only while m_IsPlaying is set. Positions go through BodyPosition
 * and SetBodyPosition, which prefer the rigidbody to the transform.
 */
#include "characters/Character.h"

#include "characters/CharacterInfo.h"
#include "characters/CharacterModel.h"
#include "characters/Player.h"
#include "core/Constants.h"
#include "core/FSMManager.h"
#include "core/IGameManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "titan/ShockwaveManager.h"

// Keeps the horizontal heading and tilts it up by 45 degrees: (3, 5, 4) flattens to (0.6, 0, 0.8),
// rises to (0.6, 1, 0.8) and comes out near (0.42, 0.71, 0.57).
Vector3 Character::ThrowDirection(Vector3 _V)
{
    _V.y = 0.0f;
    _V = _V.normalized();
    _V.y += 1.0f;
    return _V.normalized();
}

void Character::Awake()
{
    MappedObject::Awake();
    m_FSMManager = FSMManager::Instance();
    m_ShockwaveManager = ShockwaveManager::Instance();
    m_GameManager = IGameManager::Instance();
    m_CharacterInfo = GetComponent<CharacterInfo>();
    if (!m_Rigidbody)
        Log::Error("Character \"" + gameObject().name() + "\" has no m_Rigidbody; it will neither move nor be pushed");
    m_MapBuffer.reserve(16);
    m_SqrBumpRadius = Constants::c_BumpRadius * Constants::c_BumpRadius;
    if (m_BumpEffect)
        world().PrepareCopies(m_BumpEffect, Constants::c_MostBumpEffects);
    RegisterMap();
    // Characters start facing the camera.
    FaceDirection(Vector3::back());
    FSMManager::onGamePhaseChanged.Add(this, &Character::OnGamePhaseChanged);
}

void Character::OnDestroy() { FSMManager::onGamePhaseChanged.Remove(this, &Character::OnGamePhaseChanged); }

void Character::OnGamePhaseChanged(GamePhase _OldPhase, GamePhase _NewPhase)
{
    if (_NewPhase == GamePhase::TRANSITION)
    {
        if (m_Model)
            m_Model->StopMove();
        m_IsPlaying = false;
        m_IsMoving = false;
        StopAllSequences();
    }
    else if (_NewPhase == GamePhase::GAME)
    {
        m_IsPlaying = true;
        // Play runs when GAME follows TRANSITION; from another phase the flag above is enough.
        if (_OldPhase == GamePhase::TRANSITION)
            Play();
    }
}

void Character::Play() { m_IsPlaying = true; }

void Character::StartMove()
{
    // In mid-jump the model keeps its jump animation and only m_IsMoving changes; AdvanceJump
    // reads it on landing to choose the animation.
    if (!m_IsMoving && !m_IsJumping && m_Model)
        m_Model->StartMove();
    m_IsMoving = true;
}

void Character::StopMove()
{
    if (m_IsMoving && !m_IsJumping && m_Model)
        m_Model->StopMove();
    m_IsMoving = false;
}

void Character::Jump()
{
    m_IsJumping = true;
    m_JumpTime = Time::time();
    if (m_Model)
        m_Model->Jump();
    onJumped.Raise(*this);
}

void Character::FixedUpdate()
{
    // Runs before the m_IsPlaying test so that a jump under way still comes down when play stops.
    // A landing can also kill, which the test below then sees.
    if (m_IsJumping)
        AdvanceJump();
    if (!m_IsPlaying)
        return;
    if (!m_IsJumping)
        SearchBump();
    if (m_IsBumping)
        ApplyPush();
    EdgeJump();
}

void Character::AdvanceJump()
{
    // A jump without duration lands at once instead of dividing by zero.
    const float t = m_JumpDuration > 0.0f ? (Time::time() - m_JumpTime) / m_JumpDuration : 1.0f;
    Vector3 position = BodyPosition();
    bool landed = false;
    if (t < 0.5f)
        position.y = Mathf::Lerp(0.0f, m_JumpHeight, m_JumpCurve.Evaluate(2.0f * t));
    else
    {
        // The descent mirrors the rise's deviation from a straight line.
        const float u = 2.0f * t - 1.0f;
        // Halfway down, u is 0.5; if the curve reads 0.7 there, the blend is 1 - 0.7 = 0.3 and the
        // body is at 70% of the jump height.
        position.y = Mathf::Lerp(m_JumpHeight, 0.0f, 2.0f * u - m_JumpCurve.Evaluate(u));
        if (u >= 1.0f)
        {
            // The last step usually runs past the end of the jump, so the height is set exactly.
            position.y = 0.0f;
            landed = true;
        }
    }
    SetBodyPosition(position);
    if (!landed)
        return;
    m_IsJumping = false;
    if (m_IsPlaying && m_Model)
    {
        if (m_IsMoving)
            m_Model->StartMove();
        else
            m_Model->StopMove();
    }
    // m_IsJumping is already cleared here. The call may kill the character, hence the m_IsDead
    // test before the landing is announced.
    OnJumpEnded();
    if (!m_IsDead)
        onLanded.Raise(*this);
}

void Character::SearchBump()
{
    if (!m_MapManager)
        return;
    m_MapManager->FindEntities(BodyPosition(), m_SqrBumpRadius, m_MapBuffer, -1);
    // Takes the first other character that is not jumping and stops there, so a step starts at
    // most one bump from this side. Both are computed, so each gets its own push.
    for (GameObject* entity : m_MapBuffer)
    {
        if (entity == &gameObject())
            continue;
        Character* other = entity->GetComponent<Character>();
        if (!other || other->m_IsJumping)
            continue;
        ComputeBump(*other);
        other->ComputeBump(*this);
        return;
    }
}

void Character::ComputeBump(Character& _Other)
{
    // While a push from the same character lasts, staying in contact does not restart it; a
    // different character replaces it.
    if (m_IsBumping && m_LastBumpedCharacter == &_Other)
        return;
    Vector3 self = BodyPosition();
    Vector3 other = _Other.BodyPosition();
    self.y = 0.0f;
    other.y = 0.0f;
    m_IsBumping = true;
    m_BumpTime = Time::time();
    if (m_BumpEffect && world().pool().inPlay(m_BumpEffect) < Constants::c_MostBumpEffects)
        Spawn(m_BumpEffect, (self + other) * 0.5f + Vector3::up(), Quaternion::identity());
    // Points from the other towards this one: at x = 2 against x = 1 the push goes along +x.
    m_BumpDirection = (self - other).normalized();
    m_LastBumpedCharacter = &_Other;
    // Each side is pushed by the values of its own kind.
    if (IsPlayer())
    {
        m_BumpDuration = Constants::c_PlayerBumpDuration;
        m_BumpForce = Constants::c_PlayerBumpForce;
    }
    else
    {
        m_BumpDuration = Constants::c_IABumpDuration;
        m_BumpForce = Constants::c_IABumpForce;
    }
    onBumped.Raise(*this, _Other);
}

void Character::ApplyPush()
{
    // The push acts as an acceleration that fades in a straight line: a force of 20 is 10 at half
    // time, and a step of 0.02 seconds then adds 0.2 to the speed.
    const float t = (Time::time() - m_BumpTime) / m_BumpDuration;
    const float strength = Mathf::Lerp(m_BumpForce, 0.0f, t);
    if (m_Rigidbody)
        m_Rigidbody->SetVelocity(m_Rigidbody->velocity() + m_BumpDirection * (strength * Time::fixedDeltaTime()));
    if (t >= 1.0f)
        m_IsBumping = false;
}

void Character::EdgeJump()
{
    NavMeshHit hit;
    const EdgeReach edge = NavMesh::FindEdgeWithin(BodyPosition(), c_EdgeJumpDistance, hit, NavMesh::AllAreas);
    if (edge == EdgeReach::Within)
        Jump();
    if (edge != EdgeReach::OffMesh)
        return;
    // A strong push can carry a character past the edge within one step, beyond the reach of the edge
    // search: off the floor but near it, it jumps too, so that it lands off the floor and falls instead
    // of running on air.
    if (!m_IsJumping && FootingAt(hit) == Footing::NEAR_FLOOR)
        Jump();
}

Character::Footing Character::FootingAt(NavMeshHit& _Hit) const
{
    // Height is dropped so that a body in the air is judged by the ground below it. The landing
    // distance is tried first, so a point that meets both counts as ON_FLOOR. _Hit is of use to
    // the caller unless the result is NO_FLOOR.
    Vector3 ground = BodyPosition();
    ground.y = 0.0f;
    if (NavMesh::SamplePosition(ground, _Hit, c_LandingSampleDistance, NavMesh::AllAreas))
        return Footing::ON_FLOOR;
    if (NavMesh::SamplePosition(ground, _Hit, c_FallSampleDistance, NavMesh::AllAreas))
        return Footing::NEAR_FLOOR;
    return Footing::NO_FLOOR;
}

void Character::OnJumpEnded()
{
    NavMeshHit hit;
    const Footing footing = FootingAt(hit);
    if (footing == Footing::ON_FLOOR)
    {
        // Settles on the sampled floor point, which may lie slightly beside the landing spot.
        SetBodyPosition(hit.position);
        return;
    }
    // Off the floor: fall outwards, away from the nearest walkable point; with none near, straight up.
    m_DeathCause = DeathCause::FALL;
    Die(footing == Footing::NEAR_FLOOR ? ThrowDirection(BodyPosition() - hit.position) : Vector3::up());
}

void Character::LateUpdate()
{
    if (!m_IsPlaying)
        return;
    // Comes before the phase test, so the map entry that bump searches use stays current in
    // whatever phase the character plays.
    UpdateMap();
    if (!m_FSMManager || !m_ShockwaveManager)
        return;
    const GamePhase phase = m_FSMManager->CurrentPhase();
    if (phase != GamePhase::GAME && phase != GamePhase::PENDING_FAILURE)
        return;
    Vector3 wavePos = Vector3::zero();
    if (m_ShockwaveManager->IsPositionInWaves(BodyPosition(), wavePos))
    {
        // The cause is set before Die, because Die raises onDied and its listeners may read it.
        m_DeathCause = DeathCause::WAVE;
        Die(ThrowDirection(BodyPosition() - wavePos));
    }
}

void Character::OnTriggerEnter(Collider& _Other)
{
    if (_Other.gameObject().CompareTag("Death"))
    {
        m_DeathCause = DeathCause::ARM;
        Die(ThrowDirection(_Other.transform().position() - transform().position()));
    }
}

void Character::Die(Vector3 _Direction)
{
    // Lets one death through: a second wave or arm in the same step finds the flag cleared, and a
    // character that is not playing cannot die.
    if (!m_IsPlaying)
        return;
    m_IsPlaying = false;
    m_IsDead = true;
    // Listeners run with m_IsDead set, but before the body is stopped and before m_DiedAfterBump
    // and m_Ranking are filled in.
    onDied.Raise(*this);
    if (m_Rigidbody)
    {
        m_Rigidbody->SetVelocity(Vector3::zero());
        m_Rigidbody->SetIsKinematic(true);
    }
    if (m_Collider)
        m_Collider->SetEnabled(false);
    if (m_CharacterInfo)
        m_CharacterInfo->Stop();
    if (m_Model)
        m_Model->Die(_Direction);
    // The last character bumped gets the kill if that bump is recent enough; otherwise the death
    // has no killer.
    Character* killer = Time::time() - m_BumpTime < Constants::c_TimeToGrantKill ? m_LastBumpedCharacter.get() : nullptr;
    m_DiedAfterBump = killer != nullptr;
    if (m_GameManager)
        m_Ranking = m_GameManager->OnCharacterKilled(killer);
    // Takes the dead out of the map, so others no longer find them to bump into.
    UnregisterMap();
}

void Character::AttachModel(const Template& _ModelPrefab, Color _Color, Color _UIColor)
{
    if (GameObject* copy = Instantiate(_ModelPrefab, &transform()))
    {
        m_Model = copy->GetComponentInChildren<CharacterModel>(true);
        if (m_Model)
            m_Model->Init(_Color);
        else
            Log::Error("Character \"" + gameObject().name() + "\": the model template \"" + _ModelPrefab.name() +
                       "\" has no CharacterModel; the character stays without a model");
    }
    if (m_CharacterInfo)
        m_CharacterInfo->SetColor(_UIColor);
    // Keeps the interface colour; the body colour goes to the model alone.
    m_Color = _UIColor;
}

Sequence Character::BackToGroundCoroutine()
{
    // Start and ground are fixed before the loop, so each frame blends between the same two
    // points. The jump curve serves as the easing.
    const Vector3 start = BodyPosition();
    NavMeshHit hit;
    // Nowhere to go back to: stay put rather than fly to the origin.
    const Vector3 ground = NavMesh::SamplePosition(start, hit, c_FallSampleDistance, NavMesh::AllAreas) ? hit.position : start;
    float t = 0.0f;
    while (t < 1.0f)
    {
        t += Time::deltaTime() / c_BackToGroundDuration;
        SetBodyPosition(Vector3::Lerp(start, ground, m_JumpCurve.Evaluate(t)));
        co_await NextFrame();
    }
}

// This and the setters below reach the model directly and store nothing, so they have an effect
// only once AttachModel has made one.
void Character::SetHaircut(const MeshPtr& _HaircutMesh)
{
    if (m_Model)
        m_Model->SetHaircut(_HaircutMesh);
}

void Character::SetHairColor(const MaterialPtr& _HairColorMat)
{
    if (m_Model)
        m_Model->SetHairColor(_HairColorMat);
}

void Character::SetVestColor(Color _VestColor)
{
    if (m_Model)
        m_Model->SetVestColor(_VestColor);
}

void Character::SetEmblem(const TexturePtr& _EmblemTexture)
{
    if (m_Model)
        m_Model->SetEmblem(_EmblemTexture);
}

std::string Character::GetCharacterName() const
{
    return m_CharacterInfo ? m_CharacterInfo->GetCharacterName() : std::string();
}

bool Character::IsPlayer() const { return dynamic_cast<const Player*>(this) != nullptr; }

Vector3 Character::BodyPosition() const { return m_Rigidbody ? m_Rigidbody->position() : transform().position(); }

void Character::SetBodyPosition(Vector3 _Position)
{
    if (m_Rigidbody)
        m_Rigidbody->SetPosition(_Position);
    else
        transform().SetPosition(_Position);
}

void Character::Celebrate()
{
    // Clearing the flag first makes Die ignore whatever strikes afterwards, so a celebrating
    // character stays alive.
    m_IsPlaying = false;
    FaceDirection(Vector3::back());
    if (m_Rigidbody)
    {
        m_Rigidbody->SetVelocity(Vector3::zero());
        // Physics must let go of the body, since the sequence started below moves it to the floor
        // by position.
        m_Rigidbody->SetIsKinematic(true);
    }
    if (m_Collider)
        m_Collider->SetEnabled(false);
    StartSequence(BackToGroundCoroutine());
    if (m_Model)
        m_Model->PlayCelebration();
}

void Character::FaceDirection(Vector3 _Direction)
{
    const Quaternion rotation = Quaternion::LookRotation(_Direction);
    if (m_Rigidbody)
        m_Rigidbody->SetRotation(rotation);
    else
        transform().SetRotation(rotation);
}
