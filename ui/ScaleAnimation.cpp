/*
 * Pulses the object's scale along a curve, over and over, around the size it had on creation.
 * Awake takes that size, OnEnable starts the loop and OnDisable stops it, so switching on again
 * begins a new cycle. Each step computes from the stored size, not the current one, so the scale
 * does not drift.
 */
#include "ui/ScaleAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <string>

void ScaleAnimation::Awake() { m_BaseScale = transform().localScale(); }

void ScaleAnimation::OnEnable()
{
    // The negated test also refuses NaN, which a plain "<= 0" would let through; Animate divides
    // by this value.
    if (!(m_Duration > 0.0f))
    {
        Log::Error("ScaleAnimation on '" + gameObject().name() + "' has m_Duration " + std::to_string(m_Duration) +
                   ", which must be above 0; it does not pulse");
        return;
    }
    m_AnimationCoroutine = StartSequence(Animate());
}

void ScaleAnimation::OnDisable() { StopSequence(m_AnimationCoroutine); }

Sequence ScaleAnimation::Animate()
{
    for (;;)
    {
        float t = 0.0f;
        do
        {
            t += Time::deltaTime() / m_Duration;
            // The last step of a cycle reads the curve a little past 1; the value is clamped, not t.
            const float c = Mathf::Clamp01(m_Curve.Evaluate(t));
            // With m_Factor 1.1 and c 0.5 the object stands at 1.05 times its base size.
            transform().SetLocalScale(m_BaseScale * (1.0f + (m_Factor - 1.0f) * c));
            co_await NextFrame();
        } while (t < 1.0f);
    }
}
