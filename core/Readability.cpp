/*
 * Turns colours into luminances, compares two of them as a ratio and picks the outline ink by that
 * ratio.
 */
#include "core/Readability.h"

#include <algorithm>
#include <cmath>

namespace
{
float Linear(float _Channel)
{
    const float c = std::clamp(_Channel, 0.0f, 1.0f);
    // Undoes the sRGB curve: 0.5 becomes about 0.214, while the darkest values use the straight
    // part.
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
} // namespace

float Readability::RelativeLuminance(Color _Color)
{
    return 0.2126f * Linear(_Color.r) + 0.7152f * Linear(_Color.g) + 0.0722f * Linear(_Color.b);
}

float Readability::ContrastRatio(Color _A, Color _B)
{
    const float a = RelativeLuminance(_A);
    const float b = RelativeLuminance(_B);
    // The 0.05 also keeps the division defined when the darker colour is black.
    return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
}

Color Readability::Over(Color _Top, Color _Bottom)
{
    const float t = std::clamp(_Top.a, 0.0f, 1.0f);
    return {_Bottom.r + (_Top.r - _Bottom.r) * t, _Bottom.g + (_Top.g - _Bottom.g) * t,
            _Bottom.b + (_Top.b - _Bottom.b) * t, 1.0f};
}

Color Readability::InkFor(Color _Text)
{
    // A tie goes to the dark ink.
    return ContrastRatio(_Text, c_DarkInk) >= ContrastRatio(_Text, c_LightInk) ? c_DarkInk : c_LightInk;
}
