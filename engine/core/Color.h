/*
 * Holds a colour as four float channels, opaque black by default, with conversions, blending and
 * arithmetic. Neither the constructor nor the operators clamp, so sums and products may leave the
 * 0 to 1 range.
 */
#pragma once
#include "engine/core/Mathf.h"

#include <cstdint>
#include <string>

struct Color
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float _R, float _G, float _B, float _A = 1.0f) : r(_R), g(_G), b(_B), a(_A) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1}; }
    // "#RRGGBB" or "#RRGGBBAA"; returns false and leaves _Out alone on anything else.
    static bool TryParseHex(const std::string& _Text, Color& _Out);
    static constexpr Color FromBytes(uint8_t _R, uint8_t _G, uint8_t _B, uint8_t _A = 255)
    {
        return {_R / 255.0f, _G / 255.0f, _B / 255.0f, _A / 255.0f};
    }
    static Color Lerp(const Color& _A, const Color& _B, float _T)
    {
        // Clamping keeps the blend between the two colours: a factor of 1.5 answers _B rather than
        // overshooting it.
        const float t = Mathf::Clamp01(_T);
        return {_A.r + (_B.r - _A.r) * t, _A.g + (_B.g - _A.g) * t, _A.b + (_B.b - _A.b) * t,
                _A.a + (_B.a - _A.a) * t};
    }
    Color WithAlpha(float _A) const { return {r, g, b, _A}; }
    std::string ToHex() const;

    // Alpha is scaled along with the rest, so halving an opaque colour also makes it half
    // transparent; WithAlpha can set it back.
    constexpr Color operator*(float _S) const { return {r * _S, g * _S, b * _S, a * _S}; }
    constexpr Color operator*(const Color& _O) const { return {r * _O.r, g * _O.g, b * _O.b, a * _O.a}; }
    constexpr Color operator+(const Color& _O) const { return {r + _O.r, g + _O.g, b + _O.b, a + _O.a}; }
    bool operator==(const Color& _O) const
    {
        // The four differences are summed, so small rounding errors still compare equal, while one
        // byte step (about 0.0039) does not. Equality does not chain: two steps of 0.00006 each
        // pass, their total of 0.00012 fails.
        return std::fabs(r - _O.r) + std::fabs(g - _O.g) + std::fabs(b - _O.b) + std::fabs(a - _O.a) < 1e-4f;
    }
};
