/*
 * Hands _Apply one blended colour per frame and never finishes by itself.
 */
#include "ui/ColorPulse.h"

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"

Sequence ColorPulse(std::function<void(const Color&)> _Apply, const Color& _From, const Color& _To,
                    float _HalfPulseSeconds)
{
    for (;;)
    {
        for (int half = 0; half < 2; ++half)
        {
            const Color& from = half == 0 ? _From : _To;
            const Color& to = half == 0 ? _To : _From;
            float t = 0.0f;
            do
            {
                t += Time::deltaTime() / _HalfPulseSeconds;
                // Clamped because t can overshoot: with 0.4 s halves and 0.3 s frames it runs
                // 0.75, 1.5, yet the half ends exactly on its colour.
                _Apply(Color::Lerp(from, to, Mathf::Clamp01(t)));
                co_await NextFrame();
            } while (t < 1.0f);
        }
    }
}
