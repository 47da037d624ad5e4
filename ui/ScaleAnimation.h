#pragma once
#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Vector.h"

// An endless scale pulse: each cycle of m_Duration seconds scales the object by 1 + (m_Factor - 1) x the
// curve. Runs while enabled; the scale is left where it was when disabled.
class ScaleAnimation : public Behaviour
{
public:
    AnimationCurve m_Curve;
    float m_Duration = 1.0f; // seconds per cycle
    float m_Factor = 1.1f;   // the scale at curve value 1

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Sequence Animate();

    Vector3 m_BaseScale = Vector3::one();
    SequenceHandle m_AnimationCoroutine;
};
