/*
 * Carries one object through a four-stage blow and draws the titan's hand after it. Awake places
 * and registers the blow, the spawner then passes in points, solvers and callback, and Start
 * launches the coroutine that moves the object from stage to stage. Update watches the object's
 * height for the landing, while LateUpdate places the hand's target from where the object then
 * stands. The flags m_SmashSpawned, m_Raised and m_Crashed let the warning and the landing happen
 * once per blow, and m_Ended lets a pooled copy begin again.
 */
#include "titan/Smash.h"

#include "core/IGameManager.h"
#include "engine/anim/FabrikSolver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "titan/ShockwaveManager.h"
#include "titan/TitanSpawn.h"

#include <string>

namespace
{
// The hand lets go of the trailing look point once the two are this far apart.
constexpr float c_TrailSlack = 0.3f;

// One stage's progress for this frame; a stage without duration is over at once.
float StageStep(float _Duration, float _Rate)
{
    // The rate stretches or shortens a stage: a 1 s raise at rate 0.7 gains 0.014 in a 0.02 s
    // frame and so takes about 1.43 s.
    return _Duration > 0.0f ? Time::deltaTime() / _Duration * _Rate : 1.0f;
}

Vector3 PositionOr(const Ref<Transform>& _Transform, Vector3 _Fallback)
{
    return _Transform ? _Transform->position() : _Fallback;
}
} // namespace

void Smash::Awake()
{
    CrashObject::Awake();
    // Saved before the blow overwrites it, because the pull-back leaves the offset at 0 and a
    // reused copy needs the editor's value again.
    m_StartHandTargetOffset = m_HandTargetOffset;
    BeginBlow();
}

void Smash::OnEnable()
{
    // A copy taken again from its pool after its blow ended strikes anew at the point it is taken to.
    if (!m_Ended)
        return;
    // m_Ended is set only when the coroutine has run to its end, so the first enabling, or one in
    // the middle of a blow, returns above and resets nothing.
    m_Ended = false;
    m_SmashSpawned = false;
    m_Raised = false;
    m_Crashed = false;
    m_Stage = 0;
    m_HandTargetOffset = m_StartHandTargetOffset;
    BeginLife();
    BeginBlow();
}

void Smash::BeginBlow()
{
    m_VerticalOffset = c_StartHeight;
    transform().SetPosition({m_CrashPoint.x, m_VerticalOffset, m_CrashPoint.z});
    if (m_GameManager)
    {
        m_GameManager->RegisterSmash(this);
        // Remembered so that the registration is withdrawn once, either by the coroutine's end or
        // by OnDestroy.
        m_SmashRegistered = true;
    }
}

void Smash::Start()
{
    // The points arrive after the spawn, too late for Awake to check. Without them PositionOr
    // falls back on the starting position.
    if (!m_BaseArmAttraction || !m_UpArmAttraction)
        Log::Error("Smash on \"" + gameObject().name() +
                   "\": no rest or raised attraction point (SetAttractions was not called); the blow runs from "
                   "where the object stands");
    m_SmashCoroutine = StartSequence(SmashCurveCoroutine());
}

void Smash::SetAttractions(Transform* _Base, Transform* _Target, Transform* _Up, Transform* _Look, Transform* _ForeArm)
{
    m_BaseArmAttraction = _Base;
    m_HandTarget = _Target;
    m_UpArmAttraction = _Up;
    LookTarget = _Look;
    m_ForeArm = _ForeArm;
}

void Smash::SetIdle(Transform* _Target, Transform* _Base)
{
    m_IdleTarget = _Target;
    m_IdleBase = _Base;
}

void Smash::SetArm(float _AttackRate, InplaceFunction<void()> _CallBack, FabrikSolver* _ActiveHandIK,
                   FabrikSolver* _PassiveHandIK, Vector2 _PoleXOffsets, float _CrashYOffset)
{
    // A rate of zero or less would freeze the blow for good.
    if (!(_AttackRate > 0.0f))
    {
        // The negated comparison also catches NaN, which a test for "zero or less" would let
        // through.
        Log::Error("Smash on \"" + gameObject().name() + "\": attack rate " + std::to_string(_AttackRate) +
                   " is not positive; using 1");
        _AttackRate = 1.0f;
    }
    m_AttackRate = _AttackRate;
    m_ActiveHandIK = _ActiveHandIK;
    m_PassiveHandIK = _PassiveHandIK;
    m_PoleXOffsets = _PoleXOffsets;
    // Both hands start from where they are: the striking one is then drawn away, the other held still.
    const auto hold = [](FabrikSolver* _Solver, float _PoleX) {
        if (!_Solver)
            return;
        if (_Solver->m_Target)
            _Solver->m_Target->SetPosition(_Solver->transform().position());
        if (_Solver->m_Pole)
        {
            // Only x changes; the height and depth of the pole stay as they were set up.
            Vector3 local = _Solver->m_Pole->localPosition();
            local.x = _PoleX;
            _Solver->m_Pole->SetLocalPosition(local);
        }
        // Enabled last, when target and pole are already in place, so the solver does not pull
        // towards old positions.
        _Solver->SetEnabled(true);
    };
    hold(_ActiveHandIK, _PoleXOffsets.x);
    // The passive arm mirrors the active one: an x offset of 2 there becomes -2 here.
    hold(_PassiveHandIK, -_PoleXOffsets.x);
    m_CallBack = std::move(_CallBack);
    m_CrashPointYOffset = _CrashYOffset;
}

void Smash::AddAttraction(Transform* _Attraction)
{
    // With both references on one transform their distance is 0, so LateUpdate keeps the hand's
    // target tied to that transform with no slack.
    m_ArmAttraction = _Attraction;
    LookTarget = _Attraction;
}

void Smash::RemoveAttraction()
{
    m_ArmAttraction = m_BaseArmAttraction;
    LookTarget = m_BaseArmAttraction;
}

void Smash::SetActivePoleX(float _X)
{
    if (!m_ActiveHandIK || !m_ActiveHandIK->m_Pole)
        return;
    Transform& pole = *m_ActiveHandIK->m_Pole;
    Vector3 local = pole.localPosition();
    local.x = _X;
    pole.SetLocalPosition(local);
}

void Smash::SpawnWarning()
{
    // Set before the spawn, so that a spawn that yields nothing is not tried again every frame.
    m_SmashSpawned = true;
    m_WarningGOInstance = SpawnTitanCopy(m_WarningGOPrefab, {m_CrashPoint.x, c_WarningHeight, m_CrashPoint.z}, *this,
                                         "Smash", "m_WarningGOPrefab");
    onWarningShown.Raise(m_CrashPoint);
}

Sequence Smash::SmashCurveCoroutine()
{
    // Every stage: t += dt / duration * rate, eased by its curve; it ends at the first resumption with
    // t >= 1 and the next stage takes its first step in that same frame.
    const Vector3 start = transform().position();

    m_Stage = 1;
    for (float t = 0.0f;;)
    {
        t += StageStep(m_RaiseDuration, m_AttackRate);
        const float e = m_RaiseCurve.Evaluate(t);
        // Both ends are read anew every frame, so the path follows the attraction points if they
        // move during the raise.
        transform().SetPosition(
            Vector3::Lerp(PositionOr(m_BaseArmAttraction, start), PositionOr(m_UpArmAttraction, start), e));
        SetActivePoleX(Mathf::Lerp(m_PoleXOffsets.x, m_PoleXOffsets.y, e));
        // The test uses the linear t, not the eased value. A raise without duration steps straight
        // to 1 and still shows the warning.
        if (t > 0.5f && !m_SmashSpawned)
            SpawnWarning();
        co_await NextFrame();
        if (t >= 1.0f)
            break;
    }

    m_Stage = 2;
    m_HandTargetOffset = c_StrikeHandTargetOffset;
    // Opens the landing test in Update; until now a low position of the object must not count as a
    // hit.
    m_Raised = true;
    {
        const Vector3 from = transform().position();
        const Vector3 to{m_CrashPoint.x, m_CrashPointYOffset, m_CrashPoint.z};
        for (float t = 0.0f;;)
        {
            t += StageStep(m_SmashDuration, m_AttackRate);
            transform().SetPosition(Vector3::Lerp(from, to, m_SmashCurve.Evaluate(t)));
            // The end test comes after the wait, so the lowest pose stands for a frame. Leaving
            // the loop before it would let the pull-back lift the object at once, and Update could
            // miss the landing.
            co_await NextFrame();
            if (t >= 1.0f)
                break;
        }
    }

    m_Stage = 3;
    {
        const Vector3 from = transform().position();
        for (float t = 0.0f;;)
        {
            t += StageStep(m_RaiseDuration, m_AttackRate);
            const float e = m_RaiseCurve.Evaluate(t);
            const Vector3 to = PositionOr(m_BaseArmAttraction, start) + Vector3{0.0f, c_PullBackHeight, 0.0f};
            transform().SetPosition(Vector3::Lerp(from, to, e));
            // The hand closes up on the object as it rises: halfway through the easing, at e =
            // 0.5, the offset is 3.
            m_HandTargetOffset = Mathf::Lerp(c_StrikeHandTargetOffset, 0.0f, e);
            co_await NextFrame();
            if (t >= 1.0f)
                break;
        }
    }

    m_Stage = 4;
    {
        const Vector3 from = transform().position();
        for (float t = 0.0f;;)
        {
            t += StageStep(m_RaiseDuration, m_AttackRate);
            const float e = m_RaiseCurve.Evaluate(t);
            transform().SetPosition(Vector3::Lerp(from, PositionOr(m_BaseArmAttraction, start), e));
            SetActivePoleX(Mathf::Lerp(m_PoleXOffsets.y, m_PoleXOffsets.x, e));
            co_await NextFrame();
            if (t >= 1.0f)
                break;
        }
    }

    m_Stage = 0;
    RemoveAttraction();
    // Withdrawn before the callback runs, so the manager no longer lists this blow when the titan
    // hears that it is over.
    if (m_GameManager && m_SmashRegistered)
        m_GameManager->RemoveSmash(this);
    m_SmashRegistered = false;
    if (m_ActiveHandIK)
        m_ActiveHandIK->SetEnabled(false);
    if (m_PassiveHandIK)
        m_PassiveHandIK->SetEnabled(false);
    // Taken out first: the callback may start the next attack.
    InplaceFunction<void()> callBack = std::move(m_CallBack);
    if (callBack)
        callBack();
    // Must precede Recycle: OnEnable looks at this flag when the pool hands the copy out again.
    m_Ended = true;
    Recycle(gameObject()); // destroyed unless it came from a pool
}

void Smash::Update()
{
    CrashObject::Update();
    // With a crash offset of 0 the fist lands as soon as it is below 0.5, before the strike stage
    // has ended.
    if (m_Raised && !m_Crashed && transform().position().y < m_CrashPointYOffset + c_LandingMargin)
        Land();
}

void Smash::Land()
{
    const Vector3 position = transform().position();
    // The effect and the wave start on the plane y = 0, whatever height the object has reached.
    const Vector3 ground{position.x, 0.0f, position.z};
    SpawnTitanCopy(m_HitEffect, ground, *this, "Smash", "m_HitEffect");
    onLanded.Raise(ground);
    if (ShockwaveManager* waves = ShockwaveManager::Instance())
        waves->CreateWave(ground, false);
    else
        Log::Error("Smash on \"" + gameObject().name() + "\": the scene has no ShockwaveManager; no wave");
    RemoveCrashObject();
    RemoveWarning();
    RemoveScreenMarker();
    m_Crashed = true;
}

void Smash::LateUpdate()
{
    CrashObject::LateUpdate();
    if (!m_ArmAttraction)
        return;
    const Vector3 attraction = m_ArmAttraction->position();
    const Vector3 look = PositionOr(LookTarget, attraction);
    // k tells how far the hand is released: 0 at a distance of up to 0.3, 0.5 at 0.8, and 1 from
    // 1.3 on, where both the hand's target and the look point stay where they are.
    const float k = Mathf::Clamp01(Vector3::Distance(look, attraction) - c_TrailSlack);
    if (m_HandTarget)
    {
        // Without a solver the direction is zero, and the hand's target then ignores
        // m_HandTargetOffset.
        const Vector3 direction = m_ActiveHandIK ? m_ActiveHandIK->GetDirection() : Vector3::zero();
        m_HandTarget->SetPosition(
            Vector3::Lerp(attraction - direction * m_HandTargetOffset, m_HandTarget->position(), k));
    }
    if (LookTarget)
        LookTarget->SetPosition(Vector3::Lerp(attraction, look, k));
}

void Smash::OnDestroy()
{
    CrashObject::OnDestroy();
    // Cut short (a scene unload): leave no registration and no warning behind.
    if (m_SmashRegistered && m_GameManager)
        m_GameManager->RemoveSmash(this);
    m_SmashRegistered = false;
    RemoveWarning();
}

void Smash::RemoveWarning()
{
    // Given back to its pool, the copy lives on for the next smash: this one lets go of it.
    if (GameObject* warning = m_WarningGOInstance.get())
        Recycle(*warning);
    m_WarningGOInstance = nullptr;
}
