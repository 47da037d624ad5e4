/*
 * Shows a smoothed frame time as text along the bottom of the screen. Update blends each frame's
 * duration into m_DeltaTime even while the counter is hidden, and OnGUI formats that value when
 * the switch is on.
 */
#include "util/FPSDisplayer.h"

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/overlay/Gizmos.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace CustomPackages
{
namespace
{
constexpr float c_Smoothing = 0.1f;
constexpr int c_SignificantDigits = 7;
} // namespace

// A frame time of 0, as before the first Update, reads "0.0 ms (Infinity fps)".
std::string FPSDisplayer::FrameTimeText(float _DeltaTime)
{
    const float milliseconds = _DeltaTime * 1000.0f;
    const float fps = 1.0f / _DeltaTime;
    return FormatFixed(milliseconds, 1) + " ms (" + FormatFixed(fps, 0) + " fps)";
}

Rect FPSDisplayer::OverlayRect(int _ScreenWidth, int _ScreenHeight)
{
    const float w = static_cast<float>(_ScreenWidth);
    const float h = static_cast<float>(_ScreenHeight);
    return {-0.02f * w, 0.96f * h, w, 0.02f * h};
}

std::string FPSDisplayer::FormatFixed(float _Value, int _Decimals)
{
    if (std::isnan(_Value))
        return "NaN";
    if (std::isinf(_Value))
        return _Value > 0 ? "Infinity" : "-Infinity";

    // Digits d0.d1...d6 and exponent: the value is 0.d0d1...d6 x 10^point.
    char scientific[32];
    // The sign is left out here and put back at the end. 16.66667 gives the digits 1666667 and
    // point 2; one decimal keeps three digits, the next is 6, and the result is 16.7.
    std::snprintf(scientific, sizeof(scientific), "%.*e", c_SignificantDigits - 1, std::fabs(static_cast<double>(_Value)));
    std::string digits;
    const char* c = scientific;
    for (; *c && *c != 'e'; ++c)
        if (*c != '.')
            digits += *c;
    int point = std::atoi(c + 1) + 1;
    if (digits.find_first_not_of('0') == std::string::npos)
        point = 1;

    // Keep `point + _Decimals` digits, rounding the next one half away from zero.
    const int kept = point + _Decimals;
    // The first digit lies beyond the rounding place: 0.004 with one decimal has kept = -1 and
    // becomes 0.0.
    if (kept < 0)
        digits.clear();
    else if (kept < static_cast<int>(digits.size()))
    {
        const bool roundUp = digits[kept] >= '5';
        digits.resize(kept);
        int i = kept - 1;
        for (; roundUp && i >= 0; --i)
        {
            if (digits[i] != '9')
            {
                ++digits[i];
                break;
            }
            digits[i] = '0';
        }
        // The carry ran off the front: 9.96 with one decimal turns 99 into 00, then 100 with point
        // 2, so 10.0.
        if (roundUp && i < 0)
        {
            digits.insert(digits.begin(), '1');
            ++point;
        }
    }

    // Places outside the stored digits read as 0, which fills in leading and trailing zeros.
    auto digitAt = [&](int _Index) {
        return _Index >= 0 && _Index < static_cast<int>(digits.size()) ? digits[_Index] : '0';
    };
    // Tested after rounding, so -0.04 with one decimal shows as 0.0 without a minus.
    const bool isZero = digits.find_first_not_of('0') == std::string::npos;
    std::string text(_Value < 0 && !isZero ? "-" : "");
    if (point <= 0)
        text += '0';
    for (int i = 0; i < point; ++i)
        text += digitAt(i);
    if (_Decimals > 0)
    {
        text += '.';
        for (int i = 0; i < _Decimals; ++i)
            text += digitAt(point + i);
    }
    return text;
}

void FPSDisplayer::Awake() { m_Style = GUIStyle{}; }

// Closes a tenth of the gap per frame: from 0, steady frames of 20 ms read 2 ms, then 3.8 ms.
void FPSDisplayer::Update() { m_DeltaTime += (Time::deltaTime() - m_DeltaTime) * c_Smoothing; }

void FPSDisplayer::OnGUI()
{
    if (!DebugSwitches::frameCounter)
        return;
    const int w = Screen::width();
    const int h = Screen::height();
    m_Style.alignment = textAnchor;
    m_Style.fontSize = OverlayFontSize(h);
    m_Style.textColor = color;
    GUI::Label(OverlayRect(w, h), FrameTimeText(m_DeltaTime), m_Style);
}
} // namespace CustomPackages
