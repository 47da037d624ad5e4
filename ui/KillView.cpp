/*
 * Shows the kill count and flashes its label by moving scale and colour together to a peak and
 * back. SetKillCount writes the text at once, then restarts the flash, which takes one step a
 * frame.
 */
#include "ui/KillView.h"

#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

#include <string>

void KillView::SetKillCount(int _Count)
{
    if (Text* label = m_KillCount.get())
        label->SetText(c_Prefix + std::to_string(_Count));
    // A kill during a flash drops the old run, so a single sequence writes scale and colour; the
    // new one starts again from near white and normal size.
    StopSequence(m_AnimCoroutine);
    m_AnimCoroutine = StartSequence(Flash());
}

void KillView::ApplyFlash(float _Scale, const Color& _Color)
{
    if (Text* label = m_KillCount.get())
    {
        label->transform().SetLocalScale(Vector3::one() * _Scale);
        label->SetColor(_Color);
    }
}

Sequence KillView::Flash()
{
    float t = 0.0f;
    do
    {
        t += c_FlashSpeed * Time::deltaTime();
        // One k drives both blends: at t 0.5 the scale is 1.25 and the colour halfway from white
        // to red.
        const float k = Mathf::Clamp01(t);
        ApplyFlash(Mathf::Lerp(1.0f, c_FlashScale, k), Color::Lerp(Color::white(), Color::red(), k));
        co_await NextFrame();
    } while (t < 1.0f);

    t = 0.0f;
    // The loop ends only after a step with k at 1, which brings the label back to scale 1 and
    // white.
    do
    {
        t += c_FlashSpeed * Time::deltaTime();
        const float k = Mathf::Clamp01(t);
        ApplyFlash(Mathf::Lerp(c_FlashScale, 1.0f, k), Color::Lerp(Color::red(), Color::white(), k));
        co_await NextFrame();
    } while (t < 1.0f);
}
