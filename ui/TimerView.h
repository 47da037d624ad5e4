#pragma once
#include "ui/View.h"

#include <functional>
#include <string>

class Text;

// A countdown shown as "mm:ss", one step every _SecondValue seconds of game time.
class TimerView : public View<TimerView>
{
public:
    using Callback = std::function<void()>;

    // Set by the builder.
    Ref<Text> m_Timer;

    // The view's own set-up stays callable beside the countdown's.
    using View<TimerView>::Init;
    // Counts _Seconds steps down, each _SecondValue seconds long, then calls _Callback (may be empty).
    // A new countdown replaces the one under way; _Seconds <= 0 calls back at once.
    void Init(int _Seconds, float _SecondValue, Callback _Callback);
    // Hides the view and stops the countdown.
    void Hide() override;
    // The part of the countdown still to run, as last shown (never 0).
    float GetTimerPercent() const { return m_Percent; }

    // "01:30" for 90: minutes and seconds, two digits at least.
    static std::string Format(int _Seconds);

private:
    Sequence Countdown(int _Seconds, float _SecondValue, Callback _Callback);

    SequenceHandle m_TimerCoroutine;
    float m_Percent = 0.0f;
};
