#include "characters/Player.h"

#include "characters/ArmReach.h"
#include "characters/CharacterModel.h"
#include "characters/VisualJoystick.h"
#include "core/SaveManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "core/IGameManager.h"
#include "titan/ShockwaveManager.h"
#include "titan/Swipe.h"

using CustomPackages::VisualJoystick;

void Player::Awake()
{
    Character::Awake();
    m_Direction = transform().forward();
    m_ArmBuffer.reserve(16);
    m_TemplateJoystickMode = m_JoystickMode;
    m_TemplateJumpMode = m_JumpMode;
    ApplySettings();
    FindJoystick();
}

namespace
{
// A saved mode is 0 or 1; anything else is a damaged value, said and replaced by the template's.
int CheckedMode(int _Saved, int _Default, const char* _Setting)
{
    if (_Saved == 0 || _Saved == 1)
        return _Saved;
    Log::Error(std::string("Player: the saved ") + _Setting + " " + std::to_string(_Saved) +
               " names no mode (0 or 1); using " + std::to_string(_Default));
    return _Default;
}
} // namespace

void Player::ApplySettings()
{
    const SaveManager* save = SaveManager::Instance();
    if (!save)
        return;
    const int steering = static_cast<int>(m_TemplateJoystickMode);
    const int jump = static_cast<int>(m_TemplateJumpMode);
    m_JoystickMode = static_cast<JoystickMode>(CheckedMode(save->GetSteeringMode(steering), steering, "SteeringMode"));
    m_JumpMode = static_cast<JumpMode>(CheckedMode(save->GetJumpMode(jump), jump, "JumpMode"));
}

void Player::FindJoystick()
{
    // The in-game view may be built after the character; look again when the match starts.
    if (!m_Joystick)
        m_Joystick = world().FindObjectOfType<VisualJoystick>();
}

void Player::AttachModel(const Template& _ModelPrefab, Color _Color, Color _UIColor)
{
    Character::AttachModel(_ModelPrefab, _Color, _UIColor);
    if (m_Model)
        m_Model->SetArrowEnable(false);
}

void Player::OnGamePhaseChanged(GamePhase _OldPhase, GamePhase _NewPhase)
{
    Character::OnGamePhaseChanged(_OldPhase, _NewPhase);
    if (_NewPhase == GamePhase::GAME)
    {
        // The settings may have changed in the menu.
        ApplySettings();
        FindJoystick();
        if (m_Model)
            m_Model->SetArrowEnable(true);
        StartMove();
    }
    else if (_NewPhase == GamePhase::PRE_VICTORY)
    {
        Celebrate();
        if (m_Model)
            m_Model->SetArrowEnable(false);
    }
}

bool Player::ReleasedThisFrame()
{
    // Lifting a finger that went down on a button is no jump.
    const bool lifted = Input::GetMouseButtonUp(0) && !Input::IsPointerPressOnInterface();
    return lifted || Input::GetKeyDown(KeyCode::Space);
}

void Player::Update()
{
    // A press while the match is paused belongs to the pause screen, not to the first step after it.
    if (Time::paused())
    {
        m_PendingRelease = false;
        return;
    }
    if (m_LastStepFrame != Time::frameCount() && ReleasedThisFrame())
        m_PendingRelease = true;
}

void Player::FixedUpdate()
{
    m_LastStepFrame = Time::frameCount();
    const bool released = m_PendingRelease || ReleasedThisFrame();
    m_PendingRelease = false;
    if (!m_IsPlaying || m_IsDead)
        return;
    Steer();
    if (m_JumpMode == JumpMode::RELEASE_TO_JUMP)
    {
        if (released && !m_IsJumping)
            Jump();
    }
    else if (!m_IsJumping)
        AutoJump();
    Character::FixedUpdate();
}

void Player::ReadSteering(Vector2& _Position, Vector2& _Direction) const
{
    _Position = m_Joystick ? m_Joystick->GetJoystickPosition() : Vector2::zero();
    _Direction = m_Joystick ? m_Joystick->GetJoystickDirection() : Vector2::zero();
    // On a desktop the arrows and WASD push the stick all the way, turned like the stick's outputs.
    const float x = (Input::GetKey(KeyCode::RightArrow) || Input::GetKey(KeyCode::D) ? 1.0f : 0.0f) -
                    (Input::GetKey(KeyCode::LeftArrow) || Input::GetKey(KeyCode::A) ? 1.0f : 0.0f);
    const float y = (Input::GetKey(KeyCode::UpArrow) || Input::GetKey(KeyCode::W) ? 1.0f : 0.0f) -
                    (Input::GetKey(KeyCode::DownArrow) || Input::GetKey(KeyCode::S) ? 1.0f : 0.0f);
    if (x == 0.0f && y == 0.0f)
        return;
    const Vector2 keys = VisualJoystick::Turn(Vector2{x, y}.normalized(), m_Joystick ? m_Joystick->m_YAngle : 0.0f);
    _Position = keys;
    _Direction = keys;
}

void Player::Steer()
{
    Vector2 position;
    Vector2 direction;
    ReadSteering(position, direction);
    const float step = Time::fixedDeltaTime();
    if (m_JoystickMode == JoystickMode::DIRECTION)
    {
        // A released stick keeps the last heading: the character runs on.
        const Vector3 d{direction.x, 0.0f, direction.y};
        if (d.sqrMagnitude() > Mathf::Epsilon)
            m_Direction = d;
        if (m_Rigidbody)
            m_Rigidbody->SetVelocity(m_Direction * (m_Speed * step));
        FaceDirection(m_Direction);
        return;
    }
    const Vector3 v = Vector3{position.x, 0.0f, position.y} * m_Speed;
    if (m_Rigidbody)
        m_Rigidbody->SetVelocity(v * step);
    if (v.sqrMagnitude() > Mathf::Epsilon)
    {
        FaceDirection(v);
        StartMove();
    }
    else
        StopMove();
}

void Player::AutoJump()
{
    const Vector3 body = BodyPosition();
    const Vector3 forward = transform().forward();
    m_HasNearestWavePos =
        m_ShockwaveManager && m_ShockwaveManager->GetNearestWavePosition(body, m_NearestWavePos, m_NearestWaveDistance);
    if (m_HasNearestWavePos && m_NearestWaveDistance < c_WaveJumpDistance)
    {
        Vector3 toWave = m_NearestWavePos - body;
        toWave.y = 0.0f;
        if (Vector3::Angle(forward, toWave) < c_WaveJumpAngle)
            Jump();
    }

    // The arm is jumped when seen coming; from the side or behind it kills. Every arm in reach counts,
    // seen where it comes nearest (the hand on the floor), not at its elbow far behind.
    Physics::OverlapSphereTriggers(transform().position(), m_SwipeDetectionRadius, -1, m_ArmBuffer);
    for (Collider* collider : m_ArmBuffer)
    {
        if (!collider || !collider->gameObject().CompareTag("Arm"))
            continue;
        const Vector3 arm = ArmReachPoint(*collider, body);
        Vector3 toArm = arm - body;
        toArm.y = 0.0f;
        if (Vector3::Angle(forward, toArm) < c_ArmJumpAngle)
        {
            Jump();
            // The arm is jumped: its warning has done its work.
            if (Swipe* swipe = m_GameManager ? m_GameManager->GetOnlySwipe() : nullptr)
                swipe->ClearSwipeMarker();
        }
        else
        {
            m_DeathCause = DeathCause::ARM;
            Die(ThrowDirection(arm - transform().position()));
        }
    }
}
