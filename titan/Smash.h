#pragma once
#include "engine/core/AnimationCurve.h"
#include "engine/core/Event.h"
#include "engine/core/InplaceFunction.h"
#include "engine/core/Template.h"
#include "titan/CrashObject.h"
#include "titan/TitanTypes.h"

class FabrikSolver;
class GameObject;
class Transform;

// One blow of the titan's fist. The object is the point the striking hand is drawn to: it rises to the
// raised point, strikes down on the crash point (hit effect and an uncharged wave when it gets low
// enough), pulls back up and returns to rest, then frees the titan and destroys itself. A warning lies
// on the floor at the crash point from halfway through the raise until the landing.
class Smash : public CrashObject
{
public:
    // Editor values.
    Template m_HitEffect;
    Arm arm = Arm::RIGHT; // declared for the templates; the blow does not read it
    AnimationCurve m_RaiseCurve = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    AnimationCurve m_SmashCurve = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    float m_RaiseDuration = 1.0f; // each of the raise, the pull-back and the return
    float m_SmashDuration = 0.5f;
    // How far the hand's target is held back from the attraction point along the hand's direction:
    // this value during the raise, 6 from the strike on, eased to 0 during the pull-back.
    float m_HandTargetOffset = 0.0f;
    Template m_WarningGOPrefab;

    // The crash point, when the warning appears and when the fist lands (for the sound).
    static inline Event<Vector3> onWarningShown;
    static inline Event<Vector3> onLanded;

    static constexpr float c_StartHeight = 50.0f;
    static constexpr float c_StrikeHandTargetOffset = 6.0f;
    static constexpr float c_PullBackHeight = 30.0f;
    static constexpr float c_LandingMargin = 0.5f;
    static constexpr float c_WarningHeight = 0.5f;

    // Called by the titan right after the spawn, in this order.
    void SetAttractions(Transform* _Base, Transform* _Target, Transform* _Up, Transform* _Look, Transform* _ForeArm);
    void SetIdle(Transform* _Target, Transform* _Base);
    void SetArm(float _AttackRate, InplaceFunction<void()> _CallBack, FabrikSolver* _ActiveHandIK,
                FabrikSolver* _PassiveHandIK, Vector2 _PoleXOffsets, float _CrashYOffset);
    void AddAttraction(Transform* _Attraction);
    void RemoveAttraction();

    // Read-outs.
    float attackRate() const { return m_AttackRate; }
    bool smashSpawned() const { return m_SmashSpawned; }
    bool raised() const { return m_Raised; }
    bool crashed() const { return m_Crashed; }
    GameObject* warningInstance() const { return m_WarningGOInstance.get(); }
    // 1 raise, 2 strike, 3 pull-back, 4 return; 0 before the blow and after it.
    int stage() const { return m_Stage; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    // Hand guidance, after every frame step.
    void LateUpdate() override;
    void OnDestroy() override;

private:
    Sequence SmashCurveCoroutine();
    void SpawnWarning();
    void SetActivePoleX(float _X);
    void Land();
    void RemoveWarning();
    // Up at the start height over the crash point, filed with the match manager.
    void BeginBlow();

    Ref<GameObject> m_WarningGOInstance;
    bool m_Ended = false;                // the blow is over; a copy taken again begins a new one
    float m_StartHandTargetOffset = 0.0f; // the editor's m_HandTargetOffset, which the blow changes
    bool m_SmashSpawned = false;
    bool m_Raised = false;
    bool m_Crashed = false;
    bool m_SmashRegistered = false;
    int m_Stage = 0;
    float m_AttackRate = 1.0f;
    Ref<FabrikSolver> m_ActiveHandIK;
    Ref<FabrikSolver> m_PassiveHandIK;
    InplaceFunction<void()> m_CallBack;
    Ref<Transform> m_ArmAttraction;
    Ref<Transform> m_BaseArmAttraction;
    Ref<Transform> m_HandTarget;
    Ref<Transform> m_UpArmAttraction;
    Ref<Transform> LookTarget;
    Ref<Transform> m_ForeArm;
    Ref<Transform> m_IdleTarget;
    Ref<Transform> m_IdleBase;
    float m_CrashPointYOffset = 0.0f;
    Vector2 m_PoleXOffsets;
    SequenceHandle m_SmashCoroutine;
};
