#pragma once
#include "engine/core/Quaternion.h"

// Column-major 4x4 matrix (m[column][row]), the layout OpenGL reads.
struct Matrix4x4
{
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 Translate(Vector3 _T);
    static Matrix4x4 Rotate(const Quaternion& _Q);
    static Matrix4x4 Scale(Vector3 _S);
    static Matrix4x4 TRS(Vector3 _T, const Quaternion& _R, Vector3 _S);
    // Left-handed view-independent projections that map view-space +z (forward) into clip space.
    static Matrix4x4 Perspective(float _FovYDegrees, float _Aspect, float _Near, float _Far);
    static Matrix4x4 Ortho(float _Left, float _Right, float _Bottom, float _Top, float _Near, float _Far);

    float Get(int _Row, int _Col) const { return m[_Col][_Row]; }
    void Set(int _Row, int _Col, float _V) { m[_Col][_Row] = _V; }
    const float* Data() const { return &m[0][0]; }

    Matrix4x4 operator*(const Matrix4x4& _R) const;
    Vector4 operator*(const Vector4& _V) const;
    Vector3 MultiplyPoint(Vector3 _P) const;   // with the perspective divide
    Vector3 MultiplyPoint3x4(Vector3 _P) const; // affine only
    Vector3 MultiplyVector(Vector3 _V) const;
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
};
