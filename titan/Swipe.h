#pragma once
#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/InplaceFunction.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "titan/TitanTypes.h"


class IGameManager;
namespace CustomPackages
{
class ScreenMarkersManager;
}

// Stands for one sweep of the titan's arm: rides in the sweeping hand, files the sweep with the match
// manager (so a normal titan starts no other attack meanwhile), shows the sweep warning beside the
// user's character, and 5 s after it first became active clears the warning, unfiles itself, calls
// the titan back and destroys itself; destroyed before that, it still does the first three. The sweep
// itself is the titan's animation.
class Swipe : public Behaviour
{
public:
    // Editor values; the sweep lasts a fixed c_Duration whatever these hold.
    Template m_HitEffect;
    AnimationCurve m_PrepareCurve;
    AnimationCurve m_SwipeCurve;
    AnimationCurve m_BezierCurve;
    float m_SwipeDuration = 0.0f;
    float m_PrepareMinDuration = 0.0f;
    float m_PrepareMaxDuration = 0.0f;

    // Set by the titan right after the spawn.
    Arm arm = Arm::RIGHT;
    InplaceFunction<void()> m_CallBack; // invoked once when the sweep ends

    static constexpr float c_Duration = 5.0f;

    // A sweep begins (for the sound).
    static inline Event<Swipe&> onStarted;

    void SetArm(Arm _Arm, InplaceFunction<void()> _CallBack);
    // Also called by the user's character when it jumps the arm; a second clear is harmless.
    void ClearSwipeMarker();

    bool swipeTarget() const { return m_SwipeTarget; }
    bool isRegistered() const { return m_Registered; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    Sequence SwipeCoroutine();
    // Its warning marker and its registration with the match manager.
    void BeginSweep();

    bool m_Ended = false;
    bool m_SwipeTarget = false;
    bool m_Registered = false;
    Ref<CustomPackages::ScreenMarkersManager> m_ScreenMarkersManager;
    Ref<IGameManager> m_GameManager;
    SequenceHandle m_SwipeCoroutine;
};
