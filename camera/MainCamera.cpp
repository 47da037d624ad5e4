/*
 * Drives the camera from the match phase. A phase change places the camera on the menu pose or
 * starts the glide, and LateUpdate then eases or pins it each frame according to the current
 * phase. During TRANSITION the glide sequence has the camera to itself, and it ends by asking for
 * the GAME phase. The poses around the user's character depend on m_Player, which is fetched on
 * entering MAIN_MENU. The coin bursts are separate and share one helper that runs the callback
 * even without an effect.
 */
#include "camera/MainCamera.h"

#include "characters/Player.h"
#include "core/FSMManager.h"
#include "core/IGameManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "ui/CurrencyBlaster.h"

#include <vector>

void MainCamera::Awake()
{
    m_FSMManager = FSMManager::Instance();
    m_GameManager = IGameManager::Instance();
    if (!m_FSMManager)
        Log::Error("MainCamera on \"" + gameObject().name() + "\": the scene has no FSMManager; the camera holds still");
    FSMManager::onGamePhaseChanged.Add(this, &MainCamera::OnGamePhaseChanged);
}

// The event is static and outlives the camera, so the handler has to be taken off here.
void MainCamera::OnDestroy() { FSMManager::onGamePhaseChanged.Remove(this, &MainCamera::OnGamePhaseChanged); }

void MainCamera::OnGamePhaseChanged(GamePhase _OldPhase, GamePhase _NewPhase)
{
    switch (_NewPhase)
    {
    case GamePhase::MAIN_MENU:
        // The match manager may have been made after the camera.
        if (!m_GameManager)
            m_GameManager = IGameManager::Instance();
        if (m_GameManager)
            m_Player = m_GameManager->GetPlayer();
        // Every scene starts exactly on the menu pose; back from the shop the camera eases instead.
        if (_OldPhase != GamePhase::SHOP && m_Player)
            PlaceAt(m_Player->transform().position() + m_MainMenuOffset, m_MainMenuRot, m_MainMenuFieldOfView);
        break;
    case GamePhase::TRANSITION:
        // Two glides at once would both move the camera and both ask for GAME, so a running one is
        // stopped first.
        StopSequence(m_TransitionSequence);
        m_TransitionSequence = StartSequence(TransitionSequence());
        break;
    default:
        break;
    }
}

void MainCamera::LateUpdate()
{
    if (!m_FSMManager)
        return;
    const Player* player = m_Player.get();
    switch (m_FSMManager->CurrentPhase())
    {
    case GamePhase::MAIN_MENU:
        if (player)
            EaseTowards(player->transform().position() + m_MainMenuOffset, m_MainMenuRot, m_MainMenuFieldOfView);
        break;
    case GamePhase::SHOP:
        if (player)
            EaseTowards(player->transform().position() + m_ShopOffset, m_ShopRot, m_ShopFieldOfView);
        break;
    case GamePhase::TRANSITION:
        // The glide moves the camera.
        break;
    case GamePhase::GAME:
        if (player)
            PlaceAt(player->transform().position() + m_InGameOffset, m_InGameRot, m_InGameFieldOfView);
        break;
    case GamePhase::PENDING_FAILURE:
        // A fixed place of the arena, not the user's remains.
        EaseTowards(m_PendingFailureOffset, m_PendingFailureRot, m_InGameFieldOfView);
        break;
    case GamePhase::PRE_FAILURE:
    case GamePhase::FAILURE:
    case GamePhase::PRE_VICTORY:
    case GamePhase::VICTORY:
        // Without a match manager or a winner the camera stays where it is.
        if (const Character* winner = m_GameManager ? m_GameManager->GetWinner() : nullptr)
            EaseTowards(winner->transform().position() + m_EndOffset, m_EndRot, m_InGameFieldOfView);
        break;
    }
}

// Moves a fraction of the remaining way from the current pose, so it keeps no start pose and a
// change of target in mid-ease needs no special care.
void MainCamera::EaseTowards(Vector3 _Position, Vector3 _EulerAngles, float _FieldOfView)
{
    // At 60 frames per second this is about 0.033 of the remaining way. The clamp makes a frame
    // longer than half a second land on the target instead of overshooting it.
    const float factor = Mathf::Clamp01(c_EaseSpeed * Time::deltaTime());
    Transform& t = transform();
    t.SetPositionAndRotation(Vector3::Lerp(t.position(), _Position, factor),
                             Quaternion::Lerp(t.rotation(), Quaternion::Euler(_EulerAngles), factor));
    SetFieldOfView(Mathf::Lerp(FieldOfView(), _FieldOfView, factor));
}

void MainCamera::PlaceAt(Vector3 _Position, Vector3 _EulerAngles, float _FieldOfView)
{
    transform().SetPositionAndRotation(_Position, Quaternion::Euler(_EulerAngles));
    SetFieldOfView(_FieldOfView);
}

float MainCamera::FieldOfView() const { return m_Camera ? m_Camera->fieldOfView() : m_InGameFieldOfView; }

void MainCamera::SetFieldOfView(float _Degrees)
{
    // The rig's own camera and the ones it carries (the reward camera) see through one lens.
    Camera::GetCamerasBelow(transform(), m_Lenses);
    for (Camera* camera : m_Lenses)
        camera->SetFieldOfView(_Degrees);
    // A camera below the rig already got its lens in the loop; this covers an m_Camera that sits
    // elsewhere.
    if (m_Camera && !m_Camera->transform().IsChildOf(transform()))
        m_Camera->SetFieldOfView(_Degrees);
}

Sequence MainCamera::TransitionSequence()
{
    // The start pose is taken once, before the pause, so each step blends from the same point and
    // the curve alone shapes the glide.
    const Vector3 fromPosition = transform().position();
    const Quaternion fromRotation = transform().rotation();
    const Quaternion toRotation = Quaternion::Euler(m_InGameRot);
    const float fromFieldOfView = FieldOfView();
    co_await Wait(c_TransitionPause);

    float t = 0.0f;
    do
    {
        // Progress is a fraction of the duration: with 2 seconds, a frame of 0.1 seconds adds
        // 0.05. A duration of zero or less goes to 1 in a single pass, and the do loop still
        // applies that pass.
        t = m_TransitionDuration > 0.0f ? t + Time::deltaTime() / m_TransitionDuration : 1.0f;
        const float a = m_TransitionCurve.Evaluate(t);
        // The target follows the character, in case it is still settling on the floor.
        const Vector3 target = m_Player ? m_Player->transform().position() + m_InGameOffset : fromPosition;
        transform().SetPositionAndRotation(Vector3::Lerp(fromPosition, target, a),
                                           Quaternion::Lerp(fromRotation, toRotation, a));
        SetFieldOfView(Mathf::Lerp(fromFieldOfView, m_InGameFieldOfView, a));
        co_await NextFrame();
    } while (t < 1.0f);

    // LateUpdate takes over in GAME with the same offset, rotation and lens the glide aims for, so
    // the handover shows no jump when the curve ends at 1.
    co_await Wait(c_TransitionPause);
    if (m_FSMManager)
        m_FSMManager->ChangePhase(GamePhase::GAME);
}

void MainCamera::PlayKillBlaster(Callback _OnEnd)
{
    Play(m_KillCurrencyBlaster, "m_KillCurrencyBlaster", c_KillBlastAmount, std::move(_OnEnd));
}

void MainCamera::PlayEndBlaster(Callback _OnEnd)
{
    Play(m_EndCurrencyBlaster, "m_EndCurrencyBlaster", c_EndBlastAmount, std::move(_OnEnd));
}

void MainCamera::Play(const Ref<CurrencyBlaster>& _Blaster, const char* _Field, int _Amount, Callback _OnEnd)
{
    if (CurrencyBlaster* blaster = _Blaster.get())
    {
        // The callback is moved into the blaster here, so the return also keeps the fallback below
        // from running it.
        blaster->Blast(_Amount, std::move(_OnEnd));
        return;
    }
    // Without the effect the reward still lands, at once.
    Log::Error(std::string("MainCamera on \"") + gameObject().name() + "\": " + _Field +
               " is not set; the reward lands without its coins");
    if (_OnEnd)
        _OnEnd();
}
