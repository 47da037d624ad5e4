/*
 * Inline scalar functions for clamping, blending, rounding and cyclic values. Repeat underlies the
 * cyclic ones: PingPong folds its result, and DeltaAngle uses it to find the shorter turn that
 * LerpAngle follows. Sin and Cos take radians and Atan2 returns them, so degrees must be converted
 * with Deg2Rad and Rad2Deg.
 */
#pragma once
#include <algorithm>
#include <cmath>

// Scalar helpers. Angles are degrees at every interface.
namespace Mathf
{
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1.17549435e-38f;
inline constexpr float Infinity = INFINITY;

// The upper bound is applied last, so it wins if the bounds are crossed.
inline float Clamp(float _Value, float _Min, float _Max) { return std::min(std::max(_Value, _Min), _Max); }
inline int Clamp(int _Value, int _Min, int _Max) { return std::min(std::max(_Value, _Min), _Max); }
inline float Clamp01(float _Value) { return Clamp(_Value, 0.0f, 1.0f); }
inline float Lerp(float _A, float _B, float _T) { return _A + (_B - _A) * Clamp01(_T); }
inline float LerpUnclamped(float _A, float _B, float _T) { return _A + (_B - _A) * _T; }
inline float InverseLerp(float _A, float _B, float _Value)
{
    // Equal ends return 0 instead of dividing by zero. A descending range works too: 20 to 10 with
    // value 15 gives 0.5.
    return _A != _B ? Clamp01((_Value - _A) / (_B - _A)) : 0.0f;
}
inline float Abs(float _V) { return std::fabs(_V); }
inline float Sign(float _V) { return _V >= 0.0f ? 1.0f : -1.0f; }
inline float Sqrt(float _V) { return std::sqrt(_V); }
inline float Sin(float _Rad) { return std::sin(_Rad); }
inline float Cos(float _Rad) { return std::cos(_Rad); }
inline float Atan2(float _Y, float _X) { return std::atan2(_Y, _X); }
inline bool Approximately(float _A, float _B)
{
    // The tolerance grows with the inputs, about 0.001 at 1000, and never drops below 1e-6, so
    // values near zero can still match.
    return std::fabs(_B - _A) < std::max(1e-6f * std::max(std::fabs(_A), std::fabs(_B)), 1e-6f);
}

// Rounds to the nearest integer; halves go to the even neighbour (2.5 -> 2, 3.5 -> 4).
inline float Round(float _V) { return std::nearbyint(_V); }
inline int RoundToInt(float _V) { return static_cast<int>(std::nearbyint(_V)); }
inline int FloorToInt(float _V) { return static_cast<int>(std::floor(_V)); }
inline int CeilToInt(float _V) { return static_cast<int>(std::ceil(_V)); }

// floor makes negative input wrap upward: -30 over 360 gives 330. The clamp catches rounding at
// the ends.
inline float Repeat(float _T, float _Length) { return Clamp(_T - std::floor(_T / _Length) * _Length, 0.0f, _Length); }
inline float PingPong(float _T, float _Length)
{
    const float t = Repeat(_T, _Length * 2.0f);
    // With length 3, an input of 4 has passed the peak by 1 and returns 2.
    return _Length - std::fabs(t - _Length);
}
// Shortest signed difference between two angles, in [-180, 180].
inline float DeltaAngle(float _Current, float _Target)
{
    float delta = Repeat(_Target - _Current, 360.0f);
    // From 10 to 350 the raw 340 becomes -20, the shorter way.
    if (delta > 180.0f)
        delta -= 360.0f;
    return delta;
}
// The result is not wrapped: halfway from 350 to 10 is 360.
inline float LerpAngle(float _A, float _B, float _T) { return _A + DeltaAngle(_A, _B) * Clamp01(_T); }
inline float MoveTowards(float _Current, float _Target, float _MaxDelta)
{
    // Returning the target itself ends the motion exactly on it, without overshoot.
    if (std::fabs(_Target - _Current) <= _MaxDelta)
        return _Target;
    return _Current + Sign(_Target - _Current) * _MaxDelta;
}
inline float SmoothStep(float _From, float _To, float _T)
{
    const float t = Clamp01(_T);
    // The curve is flat at both ends: t = 0.25 gives 0.15625.
    const float s = -2.0f * t * t * t + 3.0f * t * t;
    return _To * s + _From * (1.0f - s);
}
} // namespace Mathf
