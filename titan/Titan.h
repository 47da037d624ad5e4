#pragma once
#include "core/GamePhase.h"
#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/Vector.h"
#include "titan/TitanTypes.h"

class Animator;
class FabrikSolver;
class IGameManager;
class GameObject;
class SkinnedMeshRenderer;
class Transform;

// The giant at the arena's edge. While the match plays it runs an attack schedule whose interval
// shrinks over the match: a sweep of one arm (a Swipe riding in the hand), a smash of one fist (a Smash
// that the fist follows through the arm's solver) or a rock from the match manager. Between attacks it
// shows its mood on its face, opens and closes its hands and keeps its eyes on the user's character.
class Titan : public Behaviour
{
public:
    // Editor values.
    TitanType m_TitanType = TitanType::NORMAL;
    Ref<Animator> m_Animator; // triggers "SwipeL", "SwipeR", "SwipeRiseL", "SwipeRiseR", "Smash", "EndPattern"
    Template m_SmashPrefab;
    Template m_SwipePrefab;
    // The hands' mesh: blend shape 1 (normal) or 0 (colossal) closes the fists.
    Ref<SkinnedMeshRenderer> m_HandsBlendShape;
    AnimationCurve m_ExpressionCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    Ref<SkinnedMeshRenderer> m_Teeth; // blend shape 0
    Ref<SkinnedMeshRenderer> m_Mouth; // blend shape 0
    float m_UpTeethAngyValue = 100.0f;
    float m_DownTeethAngryValue = 100.0f; // declared for the lower teeth; no transition applies it
    float m_MouthAngryValue = 100.0f;
    Ref<GameObject> m_RightEye;
    Ref<GameObject> m_LeftEye;
    // Forearm and upper arm of each side, with trigger colliders; tagged "Death" or "Arm".
    Ref<GameObject> m_RightArm;
    Ref<GameObject> m_RightBiceps;
    Ref<GameObject> m_LeftArm;
    Ref<GameObject> m_LeftBiceps;
    // The solver on each hand (its m_Target and m_Pole set).
    Ref<FabrikSolver> m_RightHand;
    Ref<FabrikSolver> m_LeftHand;
    float m_CrashPointYOffset = 0.0f; // height at which a smashing fist stops
    float m_RiseTime = 1.0f;          // colossal: wind-up before an attack
    float m_SitTime = 1.0f;           // colossal: sit-down after an attack
    Ref<Transform> m_BaseRightArmAttraction;
    Ref<Transform> m_BaseLeftArmAttraction;
    Ref<Transform> m_RightHandTarget;
    Ref<Transform> m_LeftHandTarget;
    Ref<Transform> m_RightArmAttractionUp;
    Ref<Transform> m_LeftArmAttractionUp;
    Ref<Transform> LookTarget; // handed to each smash, which replaces it by its own transform
    // Local x of the active arm's pole at rest (x) and raised (y), for the right arm; negated for the left.
    Vector2 m_PoleXOffsets;

    // The arm of the current or latest smash, and the one the colossal pattern chose for its sweep.
    Arm arm = Arm::RIGHT;

    // Expression and hand transitions last this long.
    static constexpr float c_ExpressionDuration = 0.5f;
    // Offset applied after the eyes turn to the target: the eye models face backwards and tilt down.
    static constexpr float c_EyeTiltX = 19.509f;
    static constexpr float c_EyeTurnY = 180.0f;
    // Aim of a smash: half-angle of each arm's sector (degrees) and reach, by kind of titan.
    static constexpr float c_NormalAimAngle = 35.0f;
    static constexpr float c_NormalAimDistance = 35.0f;
    static constexpr float c_ColossalAimAngle = 25.0f;
    static constexpr float c_ColossalAimDistance = 60.0f;
    // How far the aimed point may be snapped onto the walkable floor. The left arm snaps only a short way.
    static constexpr float c_RightSnapDistance = 10.0f;
    static constexpr float c_LeftSnapDistance = 2.0f;

    void OnGamePhaseChanged(GamePhase _OldPhase, GamePhase _NewPhase);

    // Starts a sweep; _AttackRate is not used and arm is obeyed by a colossal titan only.
    void Swipe(float _AttackRate, Arm arm);
    // Starts a smash; _AttackRate is the speed factor handed to the smash object.
    void Smash(float _AttackRate);
    // The swipe and smash objects call this when their attack is over.
    void OnPatternEnd();
    // The floor point a smash of that arm aims at: a sector on its own side of the forward axis,
    // snapped onto the walkable mesh when it lies near it.
    Vector3 GetGridPosition(Arm arm) const;

    // The interval r shortened by the match's progress p (0 to 1).
    static float ShortenedRate(float _Rate, float _GamePercent);
    // The speed factor of a smash at progress p: 0.4 at the start, 0.7 from p = 0.3 on.
    static float SmashSpeed(float _GamePercent);

    // Read-outs.
    bool isPlaying() const { return m_IsPlaying; }
    bool animationDone() const { return m_AnimationDone; }
    float attackTriggerTime() const { return m_AttackTriggerTime; }
    float attackTriggerRate() const { return m_AttackTriggerRate; }
    float gameStartTime() const { return m_GameStartTime; }
    float gamePercent() const { return m_GamePercent; }
    float changeLookTriggerTime() const { return m_ChangeLookTriggerTime; }
    float changeLookTriggerRate() const { return m_ChangeLookTriggerRate; }
    Transform* currentLookAtTarget() const { return m_CurrentLookAtTarget.get(); }
    Arm swipeArm() const { return m_SwipeArm; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    bool m_IsPlaying = false;

private:
    void NormalTitanPattern();
    void ColossalTitanType();
    float GameProgress() const;
    void TagArm(Arm _Side, const char* _Tag, bool _WithBiceps);
    void SetHandsWeight(float _Weight);
    void SetFaceWeights(float _Mouth, float _Teeth);
    void LookAtTarget(GameObject& _Eye, Vector3 _Target);
    void FireTrigger(const char* _Trigger);
    // Spawns nothing when a template or a solver is missing: the titan is freed again at once.
    void AbortPattern();
    void StartFace(Sequence _Sequence);
    void StartHands(Sequence _Sequence);

    Sequence ColossalPatternCoroutine();
    Sequence ColossalSitCoroutine();
    Sequence ExpressionNormalCoroutine();
    Sequence ExpressionAngryCoroutine();
    Sequence OpenHandsCoroutine();
    Sequence CloseHandsCoroutine();

    Ref<IGameManager> m_GameManager;
    float m_ChangeLookTriggerTime = 0.0f;
    float m_ChangeLookTriggerRate = 0.0f;
    Ref<Transform> m_CurrentLookAtTarget;
    float m_AttackTriggerTime = 0.0f;
    float m_AttackTriggerRate = 0.0f;
    float m_GameStartTime = 0.0f;
    float m_GamePercent = 0.0f;
    bool m_AnimationDone = true;
    bool m_IsDestroyed = false;
    Arm m_SwipeArm = Arm::RIGHT;
    // One face and one hand transition at a time: a new one replaces the running one.
    SequenceHandle m_FaceCoroutine;
    SequenceHandle m_HandsCoroutine;
    SequenceHandle m_PatternCoroutine;
};
