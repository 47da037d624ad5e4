/*
 * Provides small value types for positions, directions and scales that hold nothing but their
 * components. The binary operators return new values, and helpers such as MoveTowards and Project
 * build on them. Guards sit in the helpers rather than in the operators: a near-zero length or
 * normal is tested before dividing. Equality of the float types allows a tolerance, so it suits
 * comparing computed results, not exact keys.
 */
#pragma once
#include "engine/core/Mathf.h"

#include <ostream>

struct Vector2
{
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float _X, float _Y) : x(_X), y(_Y) {}

    static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 one() { return {1.0f, 1.0f}; }
    static constexpr Vector2 up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 right() { return {1.0f, 0.0f}; }

    float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return Mathf::Sqrt(sqrMagnitude()); }
    Vector2 normalized() const
    {
        // Too short a vector has no reliable direction, so it gives zero; (3, 4) has length 5 and
        // gives (0.6, 0.8).
        const float m = magnitude();
        return m > 1e-5f ? Vector2{x / m, y / m} : zero();
    }

    constexpr Vector2 operator+(Vector2 _O) const { return {x + _O.x, y + _O.y}; }
    constexpr Vector2 operator-(Vector2 _O) const { return {x - _O.x, y - _O.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float _S) const { return {x * _S, y * _S}; }
    constexpr Vector2 operator/(float _S) const { return {x / _S, y / _S}; }
    Vector2& operator+=(Vector2 _O) { x += _O.x; y += _O.y; return *this; }
    Vector2& operator-=(Vector2 _O) { x -= _O.x; y -= _O.y; return *this; }
    Vector2& operator*=(float _S) { x *= _S; y *= _S; return *this; }
    // Equal when less than 1e-5 apart, the root of 1e-10. The relation does not chain: a may equal
    // b and b equal c while a and c differ. C++20 derives != from it, with the same tolerance.
    bool operator==(const Vector2& _O) const { return (*this - _O).sqrMagnitude() < 1e-10f; }

    static float Dot(Vector2 _A, Vector2 _B) { return _A.x * _B.x + _A.y * _B.y; }
    static float Distance(Vector2 _A, Vector2 _B) { return (_A - _B).magnitude(); }
    static Vector2 Lerp(Vector2 _A, Vector2 _B, float _T)
    {
        const float t = Mathf::Clamp01(_T);
        return _A + (_B - _A) * t;
    }
    // Comparing squares spares short vectors the square root. With a limit of 5, (6, 8) has 100 >
    // 25 and becomes (0.6, 0.8) * 5 = (3, 4). The limit must not be negative, as squaring drops
    // its sign.
    static Vector2 ClampMagnitude(Vector2 _V, float _Max)
    {
        return _V.sqrMagnitude() > _Max * _Max ? _V.normalized() * _Max : _V;
    }
    static Vector2 Scale(Vector2 _A, Vector2 _B) { return {_A.x * _B.x, _A.y * _B.y}; }
    // Unsigned angle in degrees.
    static float Angle(Vector2 _From, Vector2 _To);
    // Signed angle in degrees, positive counter-clockwise.
    static float SignedAngle(Vector2 _From, Vector2 _To);
};
inline constexpr Vector2 operator*(float _S, Vector2 _V) { return _V * _S; }

struct Vector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float _X, float _Y, float _Z) : x(_X), y(_Y), z(_Z) {}
    // Not explicit, so a Vector2 passes wherever a Vector3 is expected, with z = 0.
    constexpr Vector3(Vector2 _V) : x(_V.x), y(_V.y), z(0.0f) {}

    static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }

    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return Mathf::Sqrt(sqrMagnitude()); }
    // A near-zero vector normalises to zero.
    Vector3 normalized() const
    {
        const float m = magnitude();
        return m > 1e-5f ? Vector3{x / m, y / m, z / m} : zero();
    }
    void Normalize() { *this = normalized(); }
    constexpr Vector2 xy() const { return {x, y}; }
    // z lands in the y of the result, so converting back to a Vector3 does not restore it: (1, 2,
    // 3) gives (1, 3), then (1, 3, 0).
    constexpr Vector2 xz() const { return {x, z}; }

    // An index other than 0 and 1 gives z.
    float operator[](int _I) const { return _I == 0 ? x : (_I == 1 ? y : z); }
    float& operator[](int _I) { return _I == 0 ? x : (_I == 1 ? y : z); }
    constexpr Vector3 operator+(Vector3 _O) const { return {x + _O.x, y + _O.y, z + _O.z}; }
    constexpr Vector3 operator-(Vector3 _O) const { return {x - _O.x, y - _O.y, z - _O.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float _S) const { return {x * _S, y * _S, z * _S}; }
    constexpr Vector3 operator/(float _S) const { return {x / _S, y / _S, z / _S}; }
    Vector3& operator+=(Vector3 _O) { x += _O.x; y += _O.y; z += _O.z; return *this; }
    Vector3& operator-=(Vector3 _O) { x -= _O.x; y -= _O.y; z -= _O.z; return *this; }
    Vector3& operator*=(float _S) { x *= _S; y *= _S; z *= _S; return *this; }
    Vector3& operator/=(float _S) { x /= _S; y /= _S; z /= _S; return *this; }
    // Equal within a small tolerance, as game code compares positions.
    bool operator==(const Vector3& _O) const { return (*this - _O).sqrMagnitude() < 1e-10f; }

    static float Dot(Vector3 _A, Vector3 _B) { return _A.x * _B.x + _A.y * _B.y + _A.z * _B.z; }
    // Perpendicular to both inputs. Order matters, as swapping them flips the sign: right() with
    // up() gives forward(). Parallel inputs give zero.
    static Vector3 Cross(Vector3 _A, Vector3 _B)
    {
        return {_A.y * _B.z - _A.z * _B.y, _A.z * _B.x - _A.x * _B.z, _A.x * _B.y - _A.y * _B.x};
    }
    static float Distance(Vector3 _A, Vector3 _B) { return (_A - _B).magnitude(); }
    static Vector3 Scale(Vector3 _A, Vector3 _B) { return {_A.x * _B.x, _A.y * _B.y, _A.z * _B.z}; }
    static Vector3 Lerp(Vector3 _A, Vector3 _B, float _T) { return LerpUnclamped(_A, _B, Mathf::Clamp01(_T)); }
    static Vector3 LerpUnclamped(Vector3 _A, Vector3 _B, float _T) { return _A + (_B - _A) * _T; }
    // Lands exactly on the target instead of passing it: from 0 to 10 by 3 goes 3, 6, 9, 10. A
    // negative step moves away, and the second test on d then keeps a zero distance out of the
    // division.
    static Vector3 MoveTowards(Vector3 _Current, Vector3 _Target, float _MaxDelta)
    {
        const Vector3 delta = _Target - _Current;
        const float d = delta.magnitude();
        return (d <= _MaxDelta || d < 1e-6f) ? _Target : _Current + delta / d * _MaxDelta;
    }
    static Vector3 ClampMagnitude(Vector3 _V, float _Max)
    {
        return _V.sqrMagnitude() > _Max * _Max ? _V.normalized() * _Max : _V;
    }
    // Divides by the squared length, so the normal need not be a unit vector: (3, 4, 0) on (2, 0,
    // 0) is 6 / 4 = 1.5 times the normal, (3, 0, 0). A near-zero normal gives zero, and
    // ProjectOnPlane then returns _V unchanged.
    static Vector3 Project(Vector3 _V, Vector3 _Normal)
    {
        const float sqr = Dot(_Normal, _Normal);
        return sqr < 1e-12f ? zero() : _Normal * (Dot(_V, _Normal) / sqr);
    }
    static Vector3 ProjectOnPlane(Vector3 _V, Vector3 _Normal) { return _V - Project(_V, _Normal); }
    // Needs a unit normal, as nothing divides by its length: (1, -1, 0) off (0, 1, 0) has a dot
    // product of -1 and gives (1, 1, 0).
    static Vector3 Reflect(Vector3 _V, Vector3 _Normal) { return _V - _Normal * (2.0f * Dot(_V, _Normal)); }
    // Works axis by axis, so the result can be neither input: (1, 5, 0) and (2, 3, 0) give (1, 3,
    // 0).
    static Vector3 Min(Vector3 _A, Vector3 _B) { return {std::min(_A.x, _B.x), std::min(_A.y, _B.y), std::min(_A.z, _B.z)}; }
    static Vector3 Max(Vector3 _A, Vector3 _B) { return {std::max(_A.x, _B.x), std::max(_A.y, _B.y), std::max(_A.z, _B.z)}; }
    // Unsigned angle in degrees between two directions.
    static float Angle(Vector3 _From, Vector3 _To);
    // Angle in degrees from one direction to another, signed by the turn around _Axis.
    static float SignedAngle(Vector3 _From, Vector3 _To, Vector3 _Axis);
    // Turns the direction along the great circle and blends the length linearly.
    static Vector3 Slerp(Vector3 _A, Vector3 _B, float _T);
    static Vector3 SlerpUnclamped(Vector3 _A, Vector3 _B, float _T);
};
inline constexpr Vector3 operator*(float _S, Vector3 _V) { return _V * _S; }
inline std::ostream& operator<<(std::ostream& _Os, const Vector3& _V)
{
    return _Os << "(" << _V.x << ", " << _V.y << ", " << _V.z << ")";
}
inline std::ostream& operator<<(std::ostream& _Os, const Vector2& _V)
{
    return _Os << "(" << _V.x << ", " << _V.y << ")";
}

struct Vector4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float _X, float _Y, float _Z, float _W) : x(_X), y(_Y), z(_Z), w(_W) {}
    constexpr Vector4(Vector3 _V, float _W) : x(_V.x), y(_V.y), z(_V.z), w(_W) {}
    constexpr Vector3 xyz() const { return {x, y, z}; }
    bool operator==(const Vector4& _O) const
    {
        // Sums the differences of the four components, which is stricter than a distance when a
        // drift is spread over several of them.
        return std::fabs(x - _O.x) + std::fabs(y - _O.y) + std::fabs(z - _O.z) + std::fabs(w - _O.w) < 1e-5f;
    }
};

// Integer coordinates, compared exactly member by member, so unlike the float vectors they can
// serve as keys.
struct Vector2Int
{
    int x = 0;
    int y = 0;
    bool operator==(const Vector2Int&) const = default;
};
