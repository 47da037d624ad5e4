/*
 * Runs the countdown as a sequence that updates the label and the remaining part once per step and
 * then calls back, while its handle lets a new Init or a Hide stop it before the callback.
 */
#include "ui/TimerView.h"

#include "engine/ui/Text.h"

#include <cstdio>

std::string TimerView::Format(int _Seconds)
{
    char buffer[24];
    std::snprintf(buffer, sizeof(buffer), "%02d:%02d", _Seconds / 60, _Seconds % 60);
    return buffer;
}

void TimerView::Init(int _Seconds, float _SecondValue, Callback _Callback)
{
    StopSequence(m_TimerCoroutine);
    m_TimerCoroutine = StartSequence(Countdown(_Seconds, _SecondValue, std::move(_Callback)));
}

void TimerView::Hide()
{
    View<TimerView>::Hide();
    StopSequence(m_TimerCoroutine);
}

Sequence TimerView::Countdown(int _Seconds, float _SecondValue, Callback _Callback)
{
    // The label keeps its last value at the end (00:01), never 00:00.
    for (int i = _Seconds; i > 0; --i)
    {
        if (Text* label = m_Timer.get())
            label->SetText(Format(i));
        // For 4 steps this runs 1, 0.75, 0.5, 0.25.
        m_Percent = static_cast<float>(i) / static_cast<float>(_Seconds);
        co_await Wait(_SecondValue);
    }
    if (_Callback)
        _Callback();
}
