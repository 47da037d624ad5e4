#pragma once
#include "engine/core/Vector.h"

// Unit quaternion rotation. Euler angles (degrees) apply z, then x, then y.
struct Quaternion
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float _X, float _Y, float _Z, float _W) : x(_X), y(_Y), z(_Z), w(_W) {}

    static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    static Quaternion Euler(float _X, float _Y, float _Z);
    static Quaternion Euler(Vector3 _Euler) { return Euler(_Euler.x, _Euler.y, _Euler.z); }
    static Quaternion AngleAxis(float _Degrees, Vector3 _Axis);
    // Rotation whose forward (+z) is _Forward and whose up is as close to _Up as possible.
    static Quaternion LookRotation(Vector3 _Forward, Vector3 _Up = Vector3::up());
    static Quaternion FromToRotation(Vector3 _From, Vector3 _To);
    static Quaternion Inverse(const Quaternion& _Q) { return {-_Q.x, -_Q.y, -_Q.z, _Q.w}; }
    static float Dot(const Quaternion& _A, const Quaternion& _B)
    {
        return _A.x * _B.x + _A.y * _B.y + _A.z * _B.z + _A.w * _B.w;
    }
    // Angle in degrees between two rotations.
    static float Angle(const Quaternion& _A, const Quaternion& _B);
    // Normalised component blend (takes the short way round).
    static Quaternion Lerp(const Quaternion& _A, const Quaternion& _B, float _T);
    static Quaternion LerpUnclamped(const Quaternion& _A, const Quaternion& _B, float _T);
    static Quaternion Slerp(const Quaternion& _A, const Quaternion& _B, float _T);
    static Quaternion SlerpUnclamped(const Quaternion& _A, const Quaternion& _B, float _T);
    static Quaternion RotateTowards(const Quaternion& _From, const Quaternion& _To, float _MaxDegrees);

    Quaternion normalized() const;
    // Euler angles in degrees, each in [0, 360).
    Vector3 eulerAngles() const;

    Quaternion operator*(const Quaternion& _R) const
    {
        return {w * _R.x + x * _R.w + y * _R.z - z * _R.y, w * _R.y + y * _R.w + z * _R.x - x * _R.z,
                w * _R.z + z * _R.w + x * _R.y - y * _R.x, w * _R.w - x * _R.x - y * _R.y - z * _R.z};
    }
    Vector3 operator*(const Vector3& _V) const
    {
        // v' = v + 2w(q x v) + 2 q x (q x v)
        const Vector3 q{x, y, z};
        const Vector3 t = Vector3::Cross(q, _V) * 2.0f;
        return _V + t * w + Vector3::Cross(q, t);
    }
    // Same rotation within a small tolerance (q and -q are the same rotation).
    bool operator==(const Quaternion& _O) const { return std::fabs(Dot(*this, _O)) > 1.0f - 1e-6f; }
};

inline std::ostream& operator<<(std::ostream& _Os, const Quaternion& _Q)
{
    return _Os << "(" << _Q.x << ", " << _Q.y << ", " << _Q.z << ", " << _Q.w << ")";
}
