// The D3DX math subset: row vectors, left-handed frames. A point p is
// transformed as p x M, translations stand in the fourth row, and a chain of
// transforms multiplies left to right (world x view x projection).
#pragma once

#include "platform/win/Windows.h"

// The f suffix keeps expressions in single precision. Degrees become radians by multiplying by
// D3DX_PI / 180, so 90 gives about 1.5708.
#define D3DX_PI 3.141592654f

// Declared without an initialiser, a vector holds indeterminate values, because the default
// constructor is defaulted; this goes for the other types here too. The conversions to float
// pointers hand out the address of x and count on the remaining members following it directly, so
// the order of the fields must stay and nothing may be put between them.
struct D3DXVECTOR2 {
    float x, y;
    D3DXVECTOR2() = default;
    D3DXVECTOR2(float fx, float fy) : x(fx), y(fy) {}
    operator float*() { return &x; }
    operator const float*() const { return &x; }
};

struct D3DXVECTOR3 {
    float x, y, z;
    D3DXVECTOR3() = default;
    D3DXVECTOR3(float fx, float fy, float fz) : x(fx), y(fy), z(fz) {}
    // Reads three consecutive floats, so p must point at that many. A D3DXVECTOR4 passed here
    // converts to a pointer first, which copies x, y and z and drops w.
    explicit D3DXVECTOR3(const float* p) : x(p[0]), y(p[1]), z(p[2]) {}
                 operator float*() { return &x; }
                 operator const float*() const { return &x; }
    D3DXVECTOR3& operator+=(const D3DXVECTOR3& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    D3DXVECTOR3& operator-=(const D3DXVECTOR3& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    D3DXVECTOR3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    D3DXVECTOR3 operator+(const D3DXVECTOR3& v) const { return D3DXVECTOR3(x + v.x, y + v.y, z + v.z); }
    D3DXVECTOR3 operator-(const D3DXVECTOR3& v) const { return D3DXVECTOR3(x - v.x, y - v.y, z - v.z); }
    D3DXVECTOR3 operator-() const { return D3DXVECTOR3(-x, -y, -z); }
    // Scales by a number on the right; the free operator below forwards to it so that 2 * v and v
    // * 2 give the same result.
    D3DXVECTOR3 operator*(float s) const { return D3DXVECTOR3(x * s, y * s, z * s); }
    // Compares exactly, with no tolerance: two results that differ by one rounding step are
    // unequal, 0 equals -0, and a vector holding a NaN is unequal even to itself.
    bool        operator==(const D3DXVECTOR3& v) const { return x == v.x && y == v.y && z == v.z; }
    bool        operator!=(const D3DXVECTOR3& v) const { return !(*this == v); }
};
inline D3DXVECTOR3 operator*(float s, const D3DXVECTOR3& v) { return v * s; }

struct D3DXVECTOR4 {
    float x, y, z, w;
    D3DXVECTOR4() = default;
    D3DXVECTOR4(float fx, float fy, float fz, float fw) : x(fx), y(fy), z(fz), w(fw) {}
    // The choice of fw decides whether a matrix's fourth row takes part: 1 makes v a point that
    // translations move, 0 a direction they leave alone.
    D3DXVECTOR4(const D3DXVECTOR3& v, float fw) : x(v.x), y(v.y), z(v.z), w(fw) {}
    explicit D3DXVECTOR4(const float* p) : x(p[0]), y(p[1]), z(p[2]), w(p[3]) {}
         operator float*() { return &x; }
         operator const float*() const { return &x; }
    bool operator==(const D3DXVECTOR4& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
};

// (x, y, z) = axis x sin(angle / 2), w = cos(angle / 2).
struct D3DXQUATERNION {
    float x, y, z, w;
    D3DXQUATERNION() = default;
    D3DXQUATERNION(float fx, float fy, float fz, float fw) : x(fx), y(fy), z(fz), w(fw) {}
    operator float*() { return &x; }
    operator const float*() const { return &x; }
    // q1 * q2 is the rotation q1 followed by q2, as D3DXQuaternionMultiply.
    D3DXQUATERNION  operator*(const D3DXQUATERNION& q) const;
    // The product is a complete temporary before it is assigned, so q may be this same object. The
    // new rotation is applied after the one already held.
    D3DXQUATERNION& operator*=(const D3DXQUATERNION& q) { return *this = *this * q; }
};

// Sixteen floats stored row by row under two sets of names. The named fields count from 1 and the
// array from 0, so _41, the x translation, is m[3][0] and element 12 through the float pointer.
struct D3DXMATRIX {
    union {
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
    D3DXMATRIX() = default;
    // The arguments run along the rows, so a translation goes into the thirteenth to fifteenth,
    // f41, f42 and f43.
    D3DXMATRIX(float f11, float f12, float f13, float f14, float f21, float f22, float f23, float f24, float f31,
               float f32, float f33, float f34, float f41, float f42, float f43, float f44)
        : _11(f11),
          _12(f12),
          _13(f13),
          _14(f14),
          _21(f21),
          _22(f22),
          _23(f23),
          _24(f24),
          _31(f31),
          _32(f32),
          _33(f33),
          _34(f34),
          _41(f41),
          _42(f42),
          _43(f43),
          _44(f44) {}
    explicit D3DXMATRIX(const float* p);
    // Both indices count from 0 and are not checked; each must be below 4.
    float&      operator()(UINT row, UINT col) { return m[row][col]; }
    float       operator()(UINT row, UINT col) const { return m[row][col]; }
                operator float*() { return &_11; }
                operator const float*() const { return &_11; }
    D3DXMATRIX  operator*(const D3DXMATRIX& b) const;
    // Appends b as the last transform of the chain. The product is finished before the assignment,
    // so m *= m reads no half-written values.
    D3DXMATRIX& operator*=(const D3DXMATRIX& b) { return *this = *this * b; }
    bool        operator==(const D3DXMATRIX& b) const;
    // Defined through operator== so that the two can't disagree.
    bool        operator!=(const D3DXMATRIX& b) const { return !(*this == b); }
};

// Matrices. Each returns pOut.
D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* pOut);
BOOL        D3DXMatrixIsIdentity(const D3DXMATRIX* pM);
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* pOut, const D3DXMATRIX* pM1, const D3DXMATRIX* pM2);
D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* pOut, const D3DXMATRIX* pM);
// Null (pOut untouched) when the matrix is singular.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* pOut, float* pDeterminant, const D3DXMATRIX* pM);
float       D3DXMatrixDeterminant(const D3DXMATRIX* pM);
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* pOut, float x, float y, float z);
D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* pOut, float sx, float sy, float sz);
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* pOut, float angle);
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* pOut, float angle);
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* pOut, float angle);
D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* pOut, const D3DXVECTOR3* pAxis, float angle);
// Roll about z, then pitch about x, then yaw about y.
D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* pOut, float yaw, float pitch, float roll);
D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* pOut, const D3DXQUATERNION* pQ);
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* pOut, const D3DXVECTOR3* pEye, const D3DXVECTOR3* pAt,
                               const D3DXVECTOR3* pUp);
// Depth maps near..far to 0..1.
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* pOut, float fovy, float aspect, float zn, float zf);
D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* pOut, float w, float h, float zn, float zf);

// Vectors.
float        D3DXVec3Length(const D3DXVECTOR3* pV);
// Enough for comparing distances, without a square root, as long as the other side is squared too:
// (3, 4, 0) has length 5 and squared length 25.
float        D3DXVec3LengthSq(const D3DXVECTOR3* pV);
float        D3DXVec3Dot(const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2);
// The order of the operands matters, since swapping them negates the result: x cross y is z, y
// cross x is -z.
D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2);
// A zero vector stays zero.
D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV);
// (x, y, z, 1) x M, divided by the resulting w.
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV, const D3DXMATRIX* pM);
// (x, y, z, 0) x M.
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV, const D3DXMATRIX* pM);
// The result has four components, so w is still there for the caller, where D3DXVec3TransformCoord
// has already divided by it.
D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* pOut, const D3DXVECTOR3* pV, const D3DXMATRIX* pM);
D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* pOut, const D3DXVECTOR4* pV, const D3DXMATRIX* pM);

// Quaternions.
D3DXQUATERNION* D3DXQuaternionIdentity(D3DXQUATERNION* pOut);
// The rotation q1 followed by q2.
D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ1, const D3DXQUATERNION* pQ2);
D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ);
// The rotation part of a rotation matrix.
D3DXQUATERNION* D3DXQuaternionRotationMatrix(D3DXQUATERNION* pOut, const D3DXMATRIX* pM);
D3DXQUATERNION* D3DXQuaternionRotationAxis(D3DXQUATERNION* pOut, const D3DXVECTOR3* pAxis, float angle);
