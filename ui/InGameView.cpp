/*
 * Plays short messages on a single label by a sequence that changes its scale frame by frame.
 * ShowMessage sets the text and keeps the handle of the running sequence, so one message at a time
 * drives the label. The label is looked up again at each step, and without one the sequence runs
 * through with no effect.
 */
#include "ui/InGameView.h"

#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

void InGameView::Show()
{
    View<InGameView>::Show();
    if (Text* label = m_MessageText.get())
    {
        label->SetEnabled(false);
        SetMessageScale(c_MessageHiddenScale);
    }
}

void InGameView::ShowMessage(const std::string& _Message)
{
    if (Text* label = m_MessageText.get())
        label->SetText(_Message);
    // The old sequence has to stop first: both would write the scale, and the older one would
    // switch the label off while the new message still shows.
    StopSequence(m_MessageCoroutine);
    m_MessageCoroutine = StartSequence(MessageSequence());
}

void InGameView::SetMessageScale(float _Scale)
{
    if (Text* label = m_MessageText.get())
        label->transform().SetLocalScale(Vector3::one() * _Scale);
}

Sequence InGameView::MessageSequence()
{
    if (Text* label = m_MessageText.get())
        label->SetEnabled(true);
    SetMessageScale(c_MessageHiddenScale);

    float t = 0.0f;
    do
    {
        // At 60 frames a second t grows by about 0.067 a frame, so the pop takes about 15 frames.
        // A long frame can carry t past 1, and the clamp below keeps the label from overshooting
        // full size.
        t += c_MessagePopSpeed * Time::deltaTime();
        SetMessageScale(Mathf::Lerp(c_MessageHiddenScale, 1.0f, Mathf::Clamp01(t)));
        co_await NextFrame();
    } while (t < 1.0f);

    SetMessageScale(1.0f);
    co_await Wait(c_MessageHoldDuration);

    t = 0.0f;
    do
    {
        t += c_MessagePopSpeed * Time::deltaTime();
        SetMessageScale(Mathf::Lerp(1.0f, c_MessageHiddenScale, Mathf::Clamp01(t)));
        co_await NextFrame();
    } while (t < 1.0f);

    if (Text* label = m_MessageText.get())
        label->SetEnabled(false);
}
