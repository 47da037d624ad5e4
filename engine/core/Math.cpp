/*
 * Implements the heavier operations on vectors, quaternions, matrices and colors. Rotations tie
 * them together: axis angles, Euler angles and look directions become unit quaternions,
 * quaternions become matrices, and the vector slerp borrows a quaternion to turn its direction.
 * Angles come in and go out as degrees and are radians only around the trigonometric calls. Inputs
 * without a usable direction or inverse mostly fall back to identity or to a plain lerp. Matrices
 * act on column vectors, so in a product the rightmost factor applies first.
 */
#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"

#include <cstdio>

namespace
{
// Takes the product of the squared lengths, so one square root serves both vectors: lengths 3 and
// 2 arrive as 36 and give 6.
float AngleBetween(float _Dot, float _SqrProduct)
{
    const float denom = std::sqrt(_SqrProduct);
    if (denom < 1e-15f)
        return 0.0f;
    // Rounding can push the ratio just past 1, where acos returns NaN, hence the clamp.
    return std::acos(Mathf::Clamp(_Dot / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

// Expects perpendicular unit axes. The branches pick a quaternion component that is well away from
// zero, because the other three are divided by it.
Quaternion FromRotationColumns(Vector3 _Right, Vector3 _Up, Vector3 _Forward)
{
    // Matrix columns are the rotated axes; standard matrix-to-quaternion conversion.
    const float m00 = _Right.x, m01 = _Up.x, m02 = _Forward.x;
    const float m10 = _Right.y, m11 = _Up.y, m12 = _Forward.y;
    const float m20 = _Right.z, m21 = _Up.z, m22 = _Forward.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f)
    {
        // The trace equals 4w² - 1, so s is 4w. For identity the trace is 3, s is 4 and w comes
        // out as 1.
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    }
    else if (m00 > m11 && m00 > m22)
    {
        // Here s is 4x. A half turn about x has m00 = 1 and m11 = m22 = -1, so s is 4, x is 1 and
        // w is 0; the trace branch would have divided by zero.
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    }
    else if (m11 > m22)
    {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    }
    else
    {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

float WrapDegrees(float _Deg)
{
    // fmod keeps the sign of its input, so -30 stays -30 and becomes 330 in the next step.
    float d = std::fmod(_Deg, 360.0f);
    if (d < 0.0f)
        d += 360.0f;
    // Values a hair under a full turn snap to 0, so rounding noise around zero does not read as
    // 359.9999.
    if (d >= 360.0f - 1e-4f)
        d = 0.0f;
    return d;
}
} // namespace

// ---- Vector2 / Vector3 ----

float Vector2::Angle(Vector2 _From, Vector2 _To)
{
    return AngleBetween(Dot(_From, _To), _From.sqrMagnitude() * _To.sqrMagnitude());
}

float Vector2::SignedAngle(Vector2 _From, Vector2 _To)
{
    const float angle = Angle(_From, _To);
    // Counterclockwise is positive: (1, 0) to (0, 1) gives 90. Exactly opposite vectors have a
    // zero cross product and report +180.
    return (_From.x * _To.y - _From.y * _To.x) >= 0.0f ? angle : -angle;
}

float Vector3::Angle(Vector3 _From, Vector3 _To)
{
    return AngleBetween(Dot(_From, _To), _From.sqrMagnitude() * _To.sqrMagnitude());
}

float Vector3::SignedAngle(Vector3 _From, Vector3 _To, Vector3 _Axis)
{
    const float angle = Angle(_From, _To);
    // The axis only decides the sign. The angle is the full one between the vectors, not its
    // projection onto the plane across the axis.
    return Dot(_Axis, Cross(_From, _To)) >= 0.0f ? angle : -angle;
}

Vector3 Vector3::Slerp(Vector3 _A, Vector3 _B, float _T) { return SlerpUnclamped(_A, _B, Mathf::Clamp01(_T)); }

Vector3 Vector3::SlerpUnclamped(Vector3 _A, Vector3 _B, float _T)
{
    const float lenA = _A.magnitude(), lenB = _B.magnitude();
    if (lenA < 1e-6f || lenB < 1e-6f)
        return LerpUnclamped(_A, _B, _T);
    const Vector3 dirA = _A / lenA, dirB = _B / lenB;
    const float length = lenA + (lenB - lenA) * _T;
    const float dot = Mathf::Clamp(Dot(dirA, dirB), -1.0f, 1.0f);
    const float theta = std::acos(dot);
    // Nearly equal directions have a cross product too short to give a reliable axis, and a
    // straight blend is as good at this size.
    if (theta < 1e-5f)
        return LerpUnclamped(dirA, dirB, _T).normalized() * length;
    Vector3 axis = Cross(dirA, dirB);
    // The second choice, up(), covers a dirA that runs mostly along x, where crossing with right()
    // would again come out near zero.
    if (axis.sqrMagnitude() < 1e-12f)
    {
        // Opposite directions: any perpendicular axis is a great circle.
        axis = Cross(dirA, std::fabs(dirA.x) < 0.9f ? right() : up());
    }
    const Quaternion turn = Quaternion::AngleAxis(theta * _T * Mathf::Rad2Deg, axis.normalized());
    return (turn * dirA) * length;
}

// ---- Quaternion ----

Quaternion Quaternion::AngleAxis(float _Degrees, Vector3 _Axis)
{
    const Vector3 axis = _Axis.normalized();
    if (axis.sqrMagnitude() < 1e-12f)
        return identity();
    // A quaternion holds half the angle: for 90 degrees both the sine and the cosine are taken at
    // 45, about 0.707 each.
    const float half = _Degrees * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float _X, float _Y, float _Z)
{
    // z first, then x, then y: q = qy * qx * qz.
    return AngleAxis(_Y, Vector3::up()) * AngleAxis(_X, Vector3::right()) * AngleAxis(_Z, Vector3::forward());
}

// Undoes Euler() by reading single elements of the rotation matrix that y * x * z order produces.
// In that matrix r12 is -sin(x), so x is found first and decides how the other two are recovered.
Vector3 Quaternion::eulerAngles() const
{
    const Quaternion q = normalized();
    const float r12 = 2.0f * (q.y * q.z - q.w * q.x);
    const float sx = Mathf::Clamp(-r12, -1.0f, 1.0f);
    float ex, ey, ez;
    if (std::fabs(sx) > 0.99999f)
    {
        // Gimbal lock: fold z into y.
        ex = std::asin(sx);
        ez = 0.0f;
        // With x at 90 degrees only the difference of y and z survives in the matrix, so Euler(90,
        // 50, 20) reads back as (90, 30, 0), which is the same rotation.
        const float r00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        const float r20 = 2.0f * (q.x * q.z - q.w * q.y);
        ey = std::atan2(-r20, r00);
    }
    else
    {
        ex = std::asin(sx);
        // r10 and r11 are sin(z) and cos(z), r02 and r22 are sin(y) and cos(y), all times cos(x).
        // That factor is positive here, so it cancels inside atan2.
        const float r10 = 2.0f * (q.x * q.y + q.w * q.z);
        const float r11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
        const float r02 = 2.0f * (q.x * q.z + q.w * q.y);
        const float r22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
        ez = std::atan2(r10, r11);
        ey = std::atan2(r02, r22);
    }
    // Wrapping makes a pitch of -30 come out as 330, so compare these angles with DeltaAngle
    // rather than by subtraction.
    return {WrapDegrees(ex * Mathf::Rad2Deg), WrapDegrees(ey * Mathf::Rad2Deg), WrapDegrees(ez * Mathf::Rad2Deg)};
}

Quaternion Quaternion::LookRotation(Vector3 _Forward, Vector3 _Up)
{
    const Vector3 f = _Forward.normalized();
    if (f.sqrMagnitude() < 1e-12f)
        return identity();
    // _Up is only a hint: it need be neither unit length nor perpendicular to the forward axis,
    // since the true up is rebuilt below from f and r.
    Vector3 r = Vector3::Cross(_Up, f);
    // Looking straight along _Up leaves the roll undefined, so the shortest turn from forward is
    // used instead.
    if (r.sqrMagnitude() < 1e-12f)
        return FromToRotation(Vector3::forward(), f);
    r.Normalize();
    const Vector3 u = Vector3::Cross(f, r);
    return FromRotationColumns(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 _From, Vector3 _To)
{
    const Vector3 a = _From.normalized(), b = _To.normalized();
    const float dot = Vector3::Dot(a, b);
    if (dot > 1.0f - 1e-6f)
        return identity();
    // For opposite vectors both the cross product and 1 + dot vanish, so a half turn about some
    // perpendicular axis is built instead. The second cross product is for a vector lying along x.
    if (dot < -1.0f + 1e-6f)
    {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f)
            axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    const Vector3 c = Vector3::Cross(a, b);
    // Adding 1 to the dot product halves the angle without trigonometry: at a right angle the
    // cross product has length 1 and w is 1, which normalizes to 0.707 each, a 90 degree turn.
    return Quaternion{c.x, c.y, c.z, 1.0f + dot}.normalized();
}

Quaternion Quaternion::normalized() const
{
    const float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f)
        return identity();
    return {x / m, y / m, z / m, w / m};
}

float Quaternion::Angle(const Quaternion& _A, const Quaternion& _B)
{
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    const float dot = std::min(std::fabs(Dot(_A, _B)), 1.0f);
    // Rotations closer than about 0.16 degrees report exactly 0.
    return dot > 1.0f - 1e-6f ? 0.0f : std::acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Lerp(const Quaternion& _A, const Quaternion& _B, float _T)
{
    return LerpUnclamped(_A, _B, Mathf::Clamp01(_T));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& _A, const Quaternion& _B, float _T)
{
    // Flipping _B when the dot product is negative takes the shorter way round.
    const float sign = Dot(_A, _B) < 0.0f ? -1.0f : 1.0f;
    const float u = 1.0f - _T, v = _T * sign;
    return Quaternion{_A.x * u + _B.x * v, _A.y * u + _B.y * v, _A.z * u + _B.z * v, _A.w * u + _B.w * v}
        .normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& _A, const Quaternion& _B, float _T)
{
    return SlerpUnclamped(_A, _B, Mathf::Clamp01(_T));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& _A, const Quaternion& _B, float _T)
{
    float dot = Dot(_A, _B);
    Quaternion b = _B;
    if (dot < 0.0f)
    {
        dot = -dot;
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    // Below roughly 3.6 degrees of rotation the sine used as divisor gets close to zero, so the
    // normalized lerp takes over.
    if (dot > 0.9995f)
        return LerpUnclamped(_A, b, _T);
    const float theta = std::acos(dot);
    const float s = std::sin(theta);
    // The weights are 1 and 0 at _T = 0, and 0 and 1 at _T = 1, with an even turning rate in
    // between.
    const float u = std::sin((1.0f - _T) * theta) / s, v = std::sin(_T * theta) / s;
    return Quaternion{_A.x * u + b.x * v, _A.y * u + b.y * v, _A.z * u + b.z * v, _A.w * u + b.w * v}.normalized();
}

Quaternion Quaternion::RotateTowards(const Quaternion& _From, const Quaternion& _To, float _MaxDegrees)
{
    const float angle = Angle(_From, _To);
    if (angle < 1e-6f)
        return _To;
    // The step becomes a fraction of the whole turn: 30 degrees allowed out of 90 gives 1/3. The
    // cap at 1 prevents overshooting.
    return SlerpUnclamped(_From, _To, std::min(1.0f, _MaxDegrees / angle));
}

// ---- Matrix4x4 ----

Matrix4x4 Matrix4x4::Translate(Vector3 _T)
{
    Matrix4x4 r;
    r.m[3][0] = _T.x;
    r.m[3][1] = _T.y;
    r.m[3][2] = _T.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& _Q)
{
    // The element formulas hold only for a unit quaternion; any other length would mix scale into
    // the matrix.
    const Quaternion q = _Q.normalized();
    Matrix4x4 r;
    r.Set(0, 0, 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
    r.Set(0, 1, 2.0f * (q.x * q.y - q.w * q.z));
    r.Set(0, 2, 2.0f * (q.x * q.z + q.w * q.y));
    r.Set(1, 0, 2.0f * (q.x * q.y + q.w * q.z));
    r.Set(1, 1, 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    r.Set(1, 2, 2.0f * (q.y * q.z - q.w * q.x));
    r.Set(2, 0, 2.0f * (q.x * q.z - q.w * q.y));
    r.Set(2, 1, 2.0f * (q.y * q.z + q.w * q.x));
    r.Set(2, 2, 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 _S)
{
    Matrix4x4 r;
    r.m[0][0] = _S.x;
    r.m[1][1] = _S.y;
    r.m[2][2] = _S.z;
    return r;
}

// Scale applies first, then rotation, then translation, so neither of the first two moves the
// object's position.
Matrix4x4 Matrix4x4::TRS(Vector3 _T, const Quaternion& _R, Vector3 _S) { return Translate(_T) * Rotate(_R) * Scale(_S); }

Matrix4x4 Matrix4x4::Perspective(float _FovYDegrees, float _Aspect, float _Near, float _Far)
{
    const float f = 1.0f / std::tan(_FovYDegrees * Mathf::Deg2Rad * 0.5f);
    Matrix4x4 r;
    r.m[0][0] = f / _Aspect;
    r.m[1][1] = f;
    // After the divide by w, the near plane lands on -1 and the far plane on 1. With near 1 and
    // far 3 the terms are 2 and -3: z = 1 gives -1 / 1, and z = 3 gives 3 / 3.
    r.m[2][2] = (_Far + _Near) / (_Far - _Near);
    r.m[3][2] = -2.0f * _Far * _Near / (_Far - _Near);
    // Copies view-space z into w for the perspective divide; the 1 that identity left in the
    // corner has to be cleared as well.
    r.m[2][3] = 1.0f;
    r.m[3][3] = 0.0f;
    return r;
}

Matrix4x4 Matrix4x4::Ortho(float _Left, float _Right, float _Bottom, float _Top, float _Near, float _Far)
{
    Matrix4x4 r;
    // Each axis is scaled to a span of 2 and then shifted: left 0 and right 10 give 0.2 and -1, so
    // x = 10 maps to 1. Opposite bounds must differ.
    r.m[0][0] = 2.0f / (_Right - _Left);
    r.m[1][1] = 2.0f / (_Top - _Bottom);
    r.m[2][2] = 2.0f / (_Far - _Near);
    r.m[3][0] = -(_Right + _Left) / (_Right - _Left);
    r.m[3][1] = -(_Top + _Bottom) / (_Top - _Bottom);
    r.m[3][2] = -(_Far + _Near) / (_Far - _Near);
    return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& _R) const
{
    Matrix4x4 out;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
        {
            // Row r of the left matrix times column c of the right one.
            float s = 0.0f;
            for (int k = 0; k < 4; ++k)
                s += m[k][r] * _R.m[c][k];
            out.m[c][r] = s;
        }
    return out;
}

Vector4 Matrix4x4::operator*(const Vector4& _V) const
{
    Vector4 o;
    o.x = m[0][0] * _V.x + m[1][0] * _V.y + m[2][0] * _V.z + m[3][0] * _V.w;
    o.y = m[0][1] * _V.x + m[1][1] * _V.y + m[2][1] * _V.z + m[3][1] * _V.w;
    o.z = m[0][2] * _V.x + m[1][2] * _V.y + m[2][2] * _V.z + m[3][2] * _V.w;
    o.w = m[0][3] * _V.x + m[1][3] * _V.y + m[2][3] * _V.z + m[3][3] * _V.w;
    return o;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 _P) const
{
    const Vector4 v = *this * Vector4(_P, 1.0f);
    // A w near zero is replaced by a tiny positive value, so the divide is never by zero but the
    // result can be huge.
    const float w = std::fabs(v.w) > 1e-12f ? v.w : 1e-12f;
    return {v.x / w, v.y / w, v.z / w};
}

// Drops w without dividing, which is right for Translate, Rotate, Scale and their products, where
// w stays 1. A Perspective matrix needs MultiplyPoint.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 _P) const { return (*this * Vector4(_P, 1.0f)).xyz(); }

// With w = 0 the translation column has no effect, as a direction needs.
Vector3 Matrix4x4::MultiplyVector(Vector3 _V) const { return (*this * Vector4(_V, 0.0f)).xyz(); }

Matrix4x4 Matrix4x4::transpose() const
{
    Matrix4x4 t;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            t.m[c][r] = m[r][c];
    return t;
}

// Builds the transposed cofactors and divides them by the determinant. The flat indexing works for
// column-major storage because inverting a transpose equals transposing the inverse.
Matrix4x4 Matrix4x4::inverse() const
{
    const float* a = Data();
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Matrix4x4 out;
    // A matrix that cannot be inverted yields identity, with no sign to the caller. The threshold
    // is absolute, so a uniform scale of 1e-7, with determinant 1e-21, counts as singular too.
    if (std::fabs(det) < 1e-20f)
        return out;
    det = 1.0f / det;
    float* o = &out.m[0][0];
    for (int i = 0; i < 16; ++i)
        o[i] = inv[i] * det;
    return out;
}

// ---- Color ----

bool Color::TryParseHex(const std::string& _Text, Color& _Out)
{
    if ((_Text.size() != 7 && _Text.size() != 9) || _Text[0] != '#')
        return false;
    // Alpha starts at 255, so the seven-character form comes out opaque.
    unsigned bytes[4] = {0, 0, 0, 255};
    const int count = _Text.size() == 9 ? 4 : 3;
    for (int i = 0; i < count; ++i)
    {
        unsigned v = 0;
        for (int k = 0; k < 2; ++k)
        {
            const char c = _Text[1 + i * 2 + k];
            // Makes room for the next hex digit: "1F" goes 1, then 16 | 15 = 31.
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= unsigned(c - 'A' + 10);
            else
                return false;
        }
        bytes[i] = v;
    }
    // Written only once every digit has parsed, so a failed call leaves _Out as it was.
    _Out = FromBytes(uint8_t(bytes[0]), uint8_t(bytes[1]), uint8_t(bytes[2]), uint8_t(bytes[3]));
    return true;
}

std::string Color::ToHex() const
{
    // Clamping first keeps each channel within two hex digits. 0.5 gives 127.5, which rounds to
    // 128 and prints as 80.
    auto byte = [](float _V) { return static_cast<unsigned>(Mathf::RoundToInt(Mathf::Clamp01(_V) * 255.0f)); };
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X%02X", byte(r), byte(g), byte(b), byte(a));
    return buffer;
}
