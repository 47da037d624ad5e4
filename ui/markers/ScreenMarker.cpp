/*
 * Drives one marker's visibility and its label. Init gathers the parts and has to succeed before
 * the first Show. Show and Hide record the wanted state and leave the alpha to StartFade, which
 * replaces any running fade with a new LerpAlpha sequence. IsActive therefore tells what was last
 * asked for, and IsFading whether the alpha is still on its way there.
 */
#include "ui/markers/ScreenMarker.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/ColorPulse.h"

namespace CustomPackages
{
namespace
{
constexpr float c_HalfPulseSeconds = 0.25f;
}

bool ScreenMarker::Init(Transform* _Target)
{
    m_Target = _Target;
    m_Rt = GetComponent<RectTransform>();
    m_Image = GetComponentInChildren<Image>();
    m_CanvasGroup = GetComponent<CanvasGroup>();
    if (!m_Image || !m_CanvasGroup)
    {
        Log::Error("ScreenMarker \"" + gameObject().name() + "\" has no " + (!m_Image ? "Image" : "CanvasGroup") +
                   "; the marker cannot be shown");
        return false;
    }
    m_CanvasGroup->SetAlpha(0.0f);
    m_IsActive = false;
    if (m_Text)
    {
        // Init may run again on the same marker; a second pulse would otherwise colour the same
        // label alongside the first.
        StopSequence(m_PulseRoutine);
        Text* text = m_Text.get();
        m_PulseRoutine = StartSequence(ColorPulse([text](const Color& _C) { text->SetColor(_C); }, m_FromColor,
                                                  m_ToColor, c_HalfPulseSeconds));
    }
    return true;
}

void ScreenMarker::Show(float _Duration)
{
    if (m_IsActive)
        return;
    m_IsActive = true;
    StartFade(1.0f, _Duration);
}

void ScreenMarker::Hide(float _Duration)
{
    if (!m_IsActive)
        return;
    m_IsActive = false;
    StartFade(0.0f, _Duration);
}

void ScreenMarker::SetColor(const Color& _C)
{
    if (!m_Image)
    {
        Log::Error("ScreenMarker \"" + gameObject().name() + "\": SetColor on a marker without an Image");
        return;
    }
    m_Image->SetColor(_C);
}

bool ScreenMarker::IsFading() const { return m_LerpAlphaRoutine.IsRunning(); }

void ScreenMarker::StartFade(float _Alpha, float _Duration)
{
    // Two fades at once would both write the alpha, each towards its own end.
    StopSequence(m_LerpAlphaRoutine);
    if (m_CanvasGroup)
        m_LerpAlphaRoutine = StartSequence(LerpAlpha(_Alpha, _Duration));
}

// Begins at the present alpha, so a Hide at 0.5 during a fade-in goes from 0.5 to 0 without a
// jump, yet still takes the full _Duration.
Sequence ScreenMarker::LerpAlpha(float _Alpha, float _Duration)
{
    // The first frame shows the starting alpha; each end of frame then moves one step on.
    const float start = m_CanvasGroup->alpha();
    float t = 0.0f;
    for (;;)
    {
        m_CanvasGroup->SetAlpha(start + (_Alpha - start) * Mathf::Clamp01(t));
        // Frames of 0.1 s in a fade of 0.5 s add 0.2 each. A zero duration ends the fade after a
        // single wait.
        t = _Duration > 0.0f ? t + Time::deltaTime() / _Duration : 1.0f;
        co_await EndOfFrame();
        if (t >= 1.0f)
            break;
    }
    m_CanvasGroup->SetAlpha(_Alpha);
    // Clearing the handle makes IsFading report false from here on.
    m_LerpAlphaRoutine = {};
}

void ScreenMarker::LateUpdate()
{
    // The marker turns towards its target; its label must stay readable.
    if (m_TextTr)
        m_TextTr->transform().SetRotation(Quaternion::identity());
}
} // namespace CustomPackages
