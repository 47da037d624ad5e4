#pragma once
#include "engine/core/Color.h"

// Text that reads over the arena whatever its colour: the contrast ratio of two colours, from their
// relative luminance (sRGB), and the outline ink that keeps a text colour readable. Every label in a
// character's colour takes the ink that contrasts more with it: dark ink round light colours, light ink
// round dark ones.
struct Readability
{
    // The least contrast between a text and what lies right behind it.
    static constexpr float c_MinContrast = 4.5f;
    static constexpr Color c_DarkInk{0.08f, 0.06f, 0.12f, 1.0f};
    static constexpr Color c_LightInk{0.98f, 0.97f, 1.0f, 1.0f};

    // 0 for black to 1 for white; alpha is ignored.
    static float RelativeLuminance(Color _Color);
    // From 1 (the same luminance) to 21 (black against white), whichever colour is lighter.
    static float ContrastRatio(Color _A, Color _B);
    // _Top laid over the opaque _Bottom by _Top's alpha.
    static Color Over(Color _Top, Color _Bottom);
    // The outline for text drawn in _Text.
    static Color InkFor(Color _Text);
};
