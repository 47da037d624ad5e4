/*
 * Decides when and how the titan attacks once the GAME phase has begun, and moves its eyes, face
 * and hands. Update works with a timer whose interval shrinks as the match goes on, and each
 * firing can bring a sweep, a smash or a rock. A sweep or smash clears m_AnimationDone, spawns its
 * own object and gives it a callback to OnPatternEnd, which restores face, hands and tags and
 * frees the titan again. A failed spawn must take the same way through AbortPattern, or the titan
 * would stay busy for good.
 */
#include "titan/Titan.h"

#include "core/Constants.h"
#include "core/FSMManager.h"
#include "core/IGameManager.h"
#include "engine/anim/Animator.h"
#include "engine/anim/FabrikSolver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/render/Renderer.h"
#include "titan/Smash.h"
#include "titan/Swipe.h"
#include "titan/TitanSpawn.h"

#include <algorithm>
#include <functional>

namespace
{
constexpr int c_FaceShape = 0;
constexpr int c_NormalHandsShape = 1;
constexpr int c_ColossalHandsShape = 0;

// One eased transition: t += dt / duration each frame, the curve at t applied, until the first
// resumption with t >= 1.
Sequence EaseOver(const AnimationCurve& _Curve, float _Duration, std::function<void(float)> _Apply)
{
    // The sequence keeps only a reference to the curve, which must therefore outlive it; the
    // callers pass the titan's own m_ExpressionCurve. _Duration must be above zero, since it
    // divides the frame time.
    for (float t = 0.0f;;)
    {
        t += Time::deltaTime() / _Duration;
        _Apply(_Curve.Evaluate(t));
        co_await NextFrame();
        if (t >= 1.0f)
            break;
    }
}
} // namespace

// The factor falls in a straight line from 1 at the start to 0.2 at the end: an interval of 5 s
// becomes 3 s at half time and 1 s at the end.
float Titan::ShortenedRate(float _Rate, float _GamePercent) { return _Rate * ((1.0f - _GamePercent) * 0.8f + 0.2f); }

// Starts at 0.4, reaches 0.5 after a tenth of the match and stays at 0.7 from three tenths on.
// Smash multiplies its progress by this, so a larger value means a quicker blow.
float Titan::SmashSpeed(float _GamePercent) { return std::min(_GamePercent + 0.4f, 0.7f); }

void Titan::Awake()
{
    m_GameManager = IGameManager::Instance();
    if (!m_GameManager)
        Log::Error("Titan on \"" + gameObject().name() + "\": the scene has no GameManager; it cannot attack");
    FSMManager::onGamePhaseChanged.Add(this, &Titan::OnGamePhaseChanged);
    // True means that no pattern is under way and a new one may start.
    m_AnimationDone = true;
}

void Titan::OnDestroy()
{
    FSMManager::onGamePhaseChanged.Remove(this, &Titan::OnGamePhaseChanged);
    // The sweep in the hand goes with the titan and calls it back on its way out: nothing may start then.
    m_IsDestroyed = true;
}

void Titan::OnGamePhaseChanged(GamePhase /*_OldPhase*/, GamePhase _NewPhase)
{
    switch (_NewPhase)
    {
    case GamePhase::TRANSITION:
    case GamePhase::PRE_FAILURE:
    case GamePhase::PRE_VICTORY:
        // Stops new attacks and the eyes only; a pattern already running goes on in its own
        // sequences and still reports its end.
        m_IsPlaying = false;
        break;
    case GamePhase::GAME:
        m_IsPlaying = true;
        m_GameStartTime = Time::time();
        // Both timers count from now, so the first attack and the first change of gaze wait for a
        // full interval.
        m_AttackTriggerTime = m_GameStartTime;
        m_ChangeLookTriggerTime = m_GameStartTime;
        m_AttackTriggerRate = Random::Range(Constants::c_MinAttackTriggerRate, Constants::c_MaxAttackTriggerRate);
        m_ChangeLookTriggerRate =
            Random::Range(Constants::c_MinChangeLookTriggerRate, Constants::c_MaxChangeLookTriggerRate);
        break;
    default:
        // The titan goes on attacking the bots after the user's character has died.
        break;
    }
}

// Clamped, so a match that outlasts c_GameDuration stays at the shortest intervals instead of
// reaching zero or negative ones.
float Titan::GameProgress() const { return Mathf::Clamp01((Time::time() - m_GameStartTime) / Constants::c_GameDuration); }

void Titan::Update()
{
    if (!m_IsPlaying)
        return;
    if (m_TitanType == TitanType::COLOSSAL)
        ColossalTitanType();
    else
        NormalTitanPattern();

    const float now = Time::time();
    if (now - m_ChangeLookTriggerTime > m_ChangeLookTriggerRate)
    {
        m_ChangeLookTriggerTime = now;
        m_ChangeLookTriggerRate =
            Random::Range(Constants::c_MinChangeLookTriggerRate, Constants::c_MaxChangeLookTriggerRate);
        // Only the choice of target waits for the timer; its position is read every frame below,
        // so the eyes keep following it in between.
        m_CurrentLookAtTarget = m_GameManager ? m_GameManager->GetPlayerTransform() : nullptr;
    }
    if (m_CurrentLookAtTarget)
    {
        const Vector3 target = m_CurrentLookAtTarget->position();
        if (m_RightEye)
            LookAtTarget(*m_RightEye, target);
        if (m_LeftEye)
            LookAtTarget(*m_LeftEye, target);
    }
}

void Titan::LookAtTarget(GameObject& _Eye, Vector3 _Target)
{
    Transform& eye = _Eye.transform();
    eye.LookAt(_Target, Vector3::up());
    // The offset is built from the quaternion's raw components, not its angles: it stays within a
    // degree of (19.509, 180, 0) whatever the eye's orientation.
    const Quaternion q = eye.rotation();
    // LookAt sets the orientation afresh on each call, so this turn does not add up from frame to
    // frame.
    eye.SetRotation(q * Quaternion::Euler(q.x + c_EyeTiltX, q.y + c_EyeTurnY, q.z));
}

void Titan::NormalTitanPattern()
{
    const float now = Time::time();
    // m_AttackTriggerRate is an interval in seconds despite its name: a smaller value means more
    // attacks.
    if (now - m_AttackTriggerTime <= m_AttackTriggerRate)
        return;
    m_AttackTriggerTime = now;
    const float p = GameProgress();
    m_AttackTriggerRate =
        ShortenedRate(Random::Range(Constants::c_MinAttackTriggerRate, Constants::c_MaxAttackTriggerRate), p);
    m_GamePercent = p;

    // A pattern under way: this firing is spent and nothing falls.
    if (!m_AnimationDone || !m_GameManager)
        return;

    // The two rolls are separate. If the upper bound is exclusive, a sweep comes up in 1 of 3
    // firings, a smash in half of the rest, and a rock in the remaining third. When either manager
    // check refuses, both attacks are barred and a rock falls.
    if (Random::Range(0, 3) == 0 && m_GameManager->OnlySwipe() && m_GameManager->OnlySmash())
    {
        // Busy first: a sweep that cannot spawn frees the titan again at once.
        m_AnimationDone = false;
        // A normal titan ignores the side passed here, because Swipe draws one itself.
        Swipe(0.0f, arm);
        return;
    }
    if (Random::Range(0, 2) == 0 && m_GameManager->OnlySmash() && m_GameManager->OnlySwipe())
    {
        m_AnimationDone = false;
        Smash(SmashSpeed(p));
        return;
    }
    m_GameManager->CreateRock();
}

void Titan::ColossalTitanType()
{
    const float now = Time::time();
    if (now - m_AttackTriggerTime <= m_AttackTriggerRate)
        return;
    m_AttackTriggerTime = now;
    // Shortened only when a pattern starts: a busy colossal titan drops rocks at the full interval.
    m_AttackTriggerRate = Random::Range(Constants::c_MinAttackTriggerRate, Constants::c_MaxAttackTriggerRate);
    if (m_AnimationDone)
        m_PatternCoroutine = StartSequence(ColossalPatternCoroutine());
    else if (m_GameManager)
        m_GameManager->CreateRock();
}

Sequence Titan::ColossalPatternCoroutine()
{
    const float p = GameProgress();
    // Shortens the interval that ColossalTitanType has just drawn, so it must be applied once per
    // pattern.
    m_AttackTriggerRate = ShortenedRate(m_AttackTriggerRate, p);
    m_GamePercent = p;

    // A lost roll and a refused sweep both lead to the smash below, so a free colossal titan
    // starts a pattern at every firing.
    if (Random::Range(0, 2) == 0 && m_GameManager && m_GameManager->OnlySwipe())
    {
        m_AnimationDone = false;
        if (Random::Range(0, 2) == 0)
        {
            arm = Arm::LEFT;
            FireTrigger("SwipeRiseL");
        }
        else
        {
            arm = Arm::RIGHT;
            FireTrigger("SwipeRiseR");
        }
        // The rise must play out before the attack spawns; m_AnimationDone is already false, so
        // firings during the wait only drop rocks.
        co_await Wait(m_RiseTime);
        Swipe(0.0f, arm);
        co_return;
    }
    FireTrigger("Smash");
    m_AnimationDone = false;
    co_await Wait(m_RiseTime);
    // Uses the progress from the start of the pattern, not from after the rise.
    Smash(SmashSpeed(p));
}

void Titan::Swipe(float /*_AttackRate*/, Arm _Arm)
{
    Arm side = Arm::RIGHT;
    // The colossal titan has already risen for one side, so that side is kept; a new draw could
    // sweep with the other arm.
    if (m_TitanType == TitanType::COLOSSAL)
        side = _Arm == Arm::LEFT ? Arm::LEFT : Arm::RIGHT;
    else
    {
        StartFace(ExpressionAngryCoroutine());
        side = Random::Range(0, 2) == 0 ? Arm::LEFT : Arm::RIGHT;
    }
    TagArm(side, c_ArmTag, true);
    // Kept apart from arm, which a later smash draws anew, so that OnPatternEnd still knows which
    // side was retagged.
    m_SwipeArm = side;
    FireTrigger(side == Arm::LEFT ? "SwipeL" : "SwipeR");

    const Ref<FabrikSolver>& hand = side == Arm::LEFT ? m_LeftHand : m_RightHand;
    if (!hand)
    {
        Log::Error("Titan on \"" + gameObject().name() + "\": " + (side == Arm::LEFT ? "m_LeftHand" : "m_RightHand") +
                   " is not set; the sweep has no hand to ride in");
        // The triggers and tags are already set at this point, so the failure has to go through
        // the normal end of a pattern to undo them.
        AbortPattern();
        return;
    }
    // Spawned under the hand's transform, so the sweep object travels with the animated hand.
    GameObject* go = SpawnTitanCopy(m_SwipePrefab, &hand->transform(), *this, "Titan", "m_SwipePrefab");
    ::Swipe* swipe = go ? go->GetComponent<::Swipe>() : nullptr;
    if (!swipe)
    {
        if (go)
        {
            Log::Error("Titan on \"" + gameObject().name() + "\": m_SwipePrefab \"" + m_SwipePrefab.name() +
                       "\" carries no Swipe");
            Destroy(go);
        }
        AbortPattern();
        return;
    }
    // The sweep may report back after the titan is gone; a Ref can be tested for that, where a
    // captured plain pointer would dangle.
    const Ref<Titan> self(this);
    swipe->m_CallBack = [self] {
        if (self)
            self->OnPatternEnd();
    };
    swipe->arm = side;
}

void Titan::Smash(float _AttackRate)
{
    if (m_TitanType == TitanType::NORMAL)
        StartFace(ExpressionAngryCoroutine());
    StartHands(CloseHandsCoroutine());

    // Drawn here for both titan types, and before GetGridPosition, which aims to the side of this
    // arm.
    arm = Random::Range(0, 2) == 1 ? Arm::RIGHT : Arm::LEFT;
    const bool right = arm == Arm::RIGHT;
    if (const Ref<GameObject>& foreArm = right ? m_RightArm : m_LeftArm)
        foreArm->SetTag(c_DeathTag);

    const Vector3 point = GetGridPosition(arm);
    GameObject* go = SpawnTitanCopy(m_SmashPrefab, point, *this, "Titan", "m_SmashPrefab");
    ::Smash* smash = go ? go->GetComponent<::Smash>() : nullptr;
    if (!smash)
    {
        if (go)
        {
            Log::Error("Titan on \"" + gameObject().name() + "\": m_SmashPrefab \"" + m_SmashPrefab.name() +
                       "\" carries no Smash");
            Destroy(go);
        }
        AbortPattern();
        return;
    }

    const Ref<GameObject>& ownForeArm = right ? m_RightArm : m_LeftArm;
    smash->SetAttractions((right ? m_BaseRightArmAttraction : m_BaseLeftArmAttraction).get(),
                          (right ? m_RightHandTarget : m_LeftHandTarget).get(),
                          (right ? m_RightArmAttractionUp : m_LeftArmAttractionUp).get(), LookTarget.get(),
                          ownForeArm ? &ownForeArm->transform() : nullptr);
    // The idle points belong to the other arm, the one that does not strike.
    smash->SetIdle((right ? m_LeftHandTarget : m_RightHandTarget).get(),
                   (right ? m_BaseLeftArmAttraction : m_BaseRightArmAttraction).get());
    const Ref<Titan> self(this);
    // The pole offsets are given for the right arm; the left one gets them with both signs turned,
    // so that it bends as a mirror image.
    smash->SetArm(
        _AttackRate,
        [self] {
            if (self)
                self->OnPatternEnd();
        },
        (right ? m_RightHand : m_LeftHand).get(), (right ? m_LeftHand : m_RightHand).get(),
        right ? m_PoleXOffsets : Vector2{-m_PoleXOffsets.x, -m_PoleXOffsets.y}, m_CrashPointYOffset);
    // Must follow SetAttractions, which also writes LookTarget. From here the hand is drawn to the
    // smash object itself.
    smash->AddAttraction(&smash->transform());
}

Vector3 Titan::GetGridPosition(Arm _Arm) const
{
    const bool colossal = m_TitanType == TitanType::COLOSSAL;
    const float maxAngle = colossal ? c_ColossalAimAngle : c_NormalAimAngle;
    const float distance = colossal ? c_ColossalAimDistance : c_NormalAimDistance;
    float angle = 0.0f;
    float snap = 0.0f;
    switch (_Arm)
    {
    case Arm::RIGHT:
        // Each arm strikes on its own side: the right one from straight ahead up to maxAngle, the
        // left one over the same span in negative angles.
        angle = Random::Range(0.0f, maxAngle);
        snap = c_RightSnapDistance;
        break;
    case Arm::LEFT:
        angle = Random::Range(-maxAngle, 0.0f);
        snap = c_LeftSnapDistance;
        break;
    default:
        return Vector3::zero();
    }
    // A positive yaw turns towards the titan's right.
    const Vector3 raw =
        transform().position() + (Quaternion::AngleAxis(angle, Vector3::up()) * transform().forward()) * distance;
    NavMeshHit hit;
    // The aim lies on an arc at a fixed distance from the titan. It is moved to the nearest
    // walkable point within the snap distance, and without one the raw point is used.
    if (NavMesh::SamplePosition(raw, hit, snap, NavMesh::AllAreas))
        return hit.position;
    return raw;
}

void Titan::OnPatternEnd()
{
    if (m_IsDestroyed)
        return;
    if (m_TitanType == TitanType::NORMAL)
        StartFace(ExpressionNormalCoroutine());
    StartHands(OpenHandsCoroutine());
    // After every attack, a smash included, the side of the latest sweep is deadly again.
    TagArm(m_SwipeArm, c_DeathTag, true);
    // A normal titan is free at once, while a colossal one stays busy until it has sat down, so no
    // rise can start during that animation.
    if (m_TitanType == TitanType::COLOSSAL)
        m_PatternCoroutine = StartSequence(ColossalSitCoroutine());
    else
        m_AnimationDone = true;
}

void Titan::AbortPattern() { OnPatternEnd(); }

Sequence Titan::ColossalSitCoroutine()
{
    FireTrigger("EndPattern");
    co_await Wait(m_SitTime);
    m_AnimationDone = true;
}

void Titan::TagArm(Arm _Side, const char* _Tag, bool _WithBiceps)
{
    // Any side other than LEFT counts as the right one; parts that are not set are skipped.
    const bool left = _Side == Arm::LEFT;
    if (const Ref<GameObject>& foreArm = left ? m_LeftArm : m_RightArm)
        foreArm->SetTag(_Tag);
    if (_WithBiceps)
        if (const Ref<GameObject>& biceps = left ? m_LeftBiceps : m_RightBiceps)
            biceps->SetTag(_Tag);
}

void Titan::FireTrigger(const char* _Trigger)
{
    if (m_Animator)
        m_Animator->SetTrigger(_Trigger);
}

void Titan::SetFaceWeights(float _Mouth, float _Teeth)
{
    if (m_Mouth)
        m_Mouth->SetBlendShapeWeight(c_FaceShape, _Mouth);
    if (m_Teeth)
        m_Teeth->SetBlendShapeWeight(c_FaceShape, _Teeth);
}

void Titan::SetHandsWeight(float _Weight)
{
    // The hands' shape has a different index on each titan type, so the type must be checked
    // before the weight is written.
    if (m_HandsBlendShape)
        m_HandsBlendShape->SetBlendShapeWeight(
            m_TitanType == TitanType::COLOSSAL ? c_ColossalHandsShape : c_NormalHandsShape, _Weight);
}

void Titan::StartFace(Sequence _Sequence)
{
    // The running transition is stopped first, as two at once would write different weights to the
    // same shapes. StartHands does the same for the hands.
    StopSequence(m_FaceCoroutine);
    m_FaceCoroutine = StartSequence(std::move(_Sequence));
}

void Titan::StartHands(Sequence _Sequence)
{
    StopSequence(m_HandsCoroutine);
    m_HandsCoroutine = StartSequence(std::move(_Sequence));
}

Sequence Titan::ExpressionAngryCoroutine()
{
    co_await EaseOver(m_ExpressionCurve, c_ExpressionDuration, [this](float _W) {
        // The curve's output is scaled separately for mouth and teeth, so both reach their own
        // angry value at the same moment.
        SetFaceWeights(Mathf::Lerp(0.0f, m_MouthAngryValue, _W), Mathf::Lerp(0.0f, m_UpTeethAngyValue, _W));
    });
}

Sequence Titan::ExpressionNormalCoroutine()
{
    // Back from full weight, whatever the angry weights were.
    co_await EaseOver(m_ExpressionCurve, c_ExpressionDuration, [this](float _W) {
        const float weight = Mathf::Lerp(100.0f, 0.0f, _W);
        SetFaceWeights(weight, weight);
    });
}

Sequence Titan::CloseHandsCoroutine()
{
    co_await EaseOver(m_ExpressionCurve, c_ExpressionDuration,
                      [this](float _W) { SetHandsWeight(Mathf::Lerp(0.0f, 100.0f, _W)); });
}

Sequence Titan::OpenHandsCoroutine()
{
    co_await EaseOver(m_ExpressionCurve, c_ExpressionDuration,
                      [this](float _W) { SetHandsWeight(Mathf::Lerp(100.0f, 0.0f, _W)); });
}
