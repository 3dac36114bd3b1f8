/*
 * Matrix, vector and quaternion helpers for a row-vector, left-handed convention: a point
 * multiplies a matrix from the left, translation sits in the fourth row, and in a product the left
 * factor acts first. Quaternion products follow the same order, so both forms of a rotation chain
 * alike. Where an output has the type of an input, the result is worked out before it is written,
 * so the two may be the same object. Output pointers are returned to let calls nest; only the
 * inverse of a singular matrix returns null. Nothing is kept between calls, and angles are in
 * radians.
 */
#include "platform/d3dx10/D3DX10Math.h"

#include <cmath>
#include <cstring>

// p must point to sixteen readable floats, taken row by row.
D3DXMATRIX::D3DXMATRIX(const float* p) { std::memcpy(m, p, sizeof(m)); }

D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& b) const {
    D3DXMATRIX r;
    D3DXMatrixMultiply(&r, this, &b);
    return r;
}

// Compares bits, not values: there is no tolerance, 0.0 and -0.0 differ, and NaNs with equal bits
// match. D3DXMatrixIsIdentity inherits this.
bool D3DXMATRIX::operator==(const D3DXMATRIX& b) const { return std::memcmp(m, b.m, sizeof(m)) == 0; }

D3DXQUATERNION D3DXQUATERNION::operator*(const D3DXQUATERNION& q) const {
    D3DXQUATERNION r;
    D3DXQuaternionMultiply(&r, this, &q);
    return r;
}

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* pOut) {
    *pOut = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return pOut;
}

BOOL D3DXMatrixIsIdentity(const D3DXMATRIX* pM) {
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    return *pM == identity;
}

// Transforming by the product equals transforming by *pM1 and then by *pM2, so swapping the
// operands changes the result.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* pOut, const D3DXMATRIX* pM1, const D3DXMATRIX* pM2) {
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = pM1->m[i][0] * pM2->m[0][j] + pM1->m[i][1] * pM2->m[1][j] + pM1->m[i][2] * pM2->m[2][j] +
                        pM1->m[i][3] * pM2->m[3][j];
        }
    }
    *pOut = r;  // pOut may alias an operand
    return pOut;
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* pOut, const D3DXMATRIX* pM) {
    // The local copy is needed for in-place use: writing straight into *pM would overwrite
    // elements before their mirror images were read.
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = pM->m[j][i];
    *pOut = r;
    return pOut;
}

// Cofactor expansion in double precision; the 2x2 minors of the first two
// and last two rows are shared by all sixteen cofactors.
static double Inverse4x4(const D3DXMATRIX& a, double out[4][4]) {
    const float(*m)[4] = a.m;
    // s0 to s5 take the first two rows over column pairs 01, 02, 03, 12, 13, 23; c0 to c5 take the
    // last two rows over the same pairs. Each s(k) therefore meets c(5-k), which covers the other
    // two columns. The casts widen before multiplying, so the products themselves are exact.
    double s0          = (double)m[0][0] * m[1][1] - (double)m[1][0] * m[0][1];
    double s1          = (double)m[0][0] * m[1][2] - (double)m[1][0] * m[0][2];
    double s2          = (double)m[0][0] * m[1][3] - (double)m[1][0] * m[0][3];
    double s3          = (double)m[0][1] * m[1][2] - (double)m[1][1] * m[0][2];
    double s4          = (double)m[0][1] * m[1][3] - (double)m[1][1] * m[0][3];
    double s5          = (double)m[0][2] * m[1][3] - (double)m[1][2] * m[0][3];
    double c5          = (double)m[2][2] * m[3][3] - (double)m[3][2] * m[2][3];
    double c4          = (double)m[2][1] * m[3][3] - (double)m[3][1] * m[2][3];
    double c3          = (double)m[2][1] * m[3][2] - (double)m[3][1] * m[2][2];
    double c2          = (double)m[2][0] * m[3][3] - (double)m[3][0] * m[2][3];
    double c1          = (double)m[2][0] * m[3][2] - (double)m[3][0] * m[2][2];
    double c0          = (double)m[2][0] * m[3][1] - (double)m[3][0] * m[2][1];
    double det         = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // Only an exact zero counts as singular, and out is then left unwritten. A nearly singular
    // matrix goes on and yields very large elements.
    if (det == 0.0) return 0.0;
    double inv = 1.0 / det;
    out[0][0]  = (m[1][1] * c5 - m[1][2] * c4 + m[1][3] * c3) * inv;
    out[0][1]  = (-m[0][1] * c5 + m[0][2] * c4 - m[0][3] * c3) * inv;
    out[0][2]  = (m[3][1] * s5 - m[3][2] * s4 + m[3][3] * s3) * inv;
    out[0][3]  = (-m[2][1] * s5 + m[2][2] * s4 - m[2][3] * s3) * inv;
    out[1][0]  = (-m[1][0] * c5 + m[1][2] * c2 - m[1][3] * c1) * inv;
    out[1][1]  = (m[0][0] * c5 - m[0][2] * c2 + m[0][3] * c1) * inv;
    out[1][2]  = (-m[3][0] * s5 + m[3][2] * s2 - m[3][3] * s1) * inv;
    out[1][3]  = (m[2][0] * s5 - m[2][2] * s2 + m[2][3] * s1) * inv;
    out[2][0]  = (m[1][0] * c4 - m[1][1] * c2 + m[1][3] * c0) * inv;
    out[2][1]  = (-m[0][0] * c4 + m[0][1] * c2 - m[0][3] * c0) * inv;
    out[2][2]  = (m[3][0] * s4 - m[3][1] * s2 + m[3][3] * s0) * inv;
    out[2][3]  = (-m[2][0] * s4 + m[2][1] * s2 - m[2][3] * s0) * inv;
    out[3][0]  = (-m[1][0] * c3 + m[1][1] * c1 - m[1][2] * c0) * inv;
    out[3][1]  = (m[0][0] * c3 - m[0][1] * c1 + m[0][2] * c0) * inv;
    out[3][2]  = (-m[3][0] * s3 + m[3][1] * s1 - m[3][2] * s0) * inv;
    out[3][3]  = (m[2][0] * s3 - m[2][1] * s1 + m[2][2] * s0) * inv;
    return det;
}

// For a singular matrix this returns null and leaves *pOut as it was, though the determinant, if
// asked for, is still written. The test uses the double value, so a tiny determinant can round to
// 0 in *pDeterminant while the inverse succeeds.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* pOut, float* pDeterminant, const D3DXMATRIX* pM) {
    double r[4][4];
    double det = Inverse4x4(*pM, r);
    if (pDeterminant) *pDeterminant = (float)det;
    if (det == 0.0) return nullptr;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) pOut->m[i][j] = (float)r[i][j];
    return pOut;
}

float D3DXMatrixDeterminant(const D3DXMATRIX* pM) {
    double r[4][4];
    return (float)Inverse4x4(*pM, r);
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* pOut, float x, float y, float z) {
    D3DXMatrixIdentity(pOut);
    pOut->_41 = x;
    pOut->_42 = y;
    pOut->_43 = z;
    return pOut;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* pOut, float sx, float sy, float sz) {
    *pOut = D3DXMATRIX(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1);
    return pOut;
}

// A positive angle turns +y towards +z; about Y it turns +z towards +x, and about Z it turns +x
// towards +y.
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* pOut, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    *pOut = D3DXMATRIX(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
    return pOut;
}

D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* pOut, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    *pOut = D3DXMATRIX(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
    return pOut;
}

D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* pOut, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    *pOut = D3DXMATRIX(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return pOut;
}

// The axis may have any nonzero length because the quaternion step normalizes it. A zero axis ends
// up as the identity matrix.
D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* pOut, const D3DXVECTOR3* pAxis, float angle) {
    D3DXQUATERNION q;
    D3DXQuaternionRotationAxis(&q, pAxis, angle);
    return D3DXMatrixRotationQuaternion(pOut, &q);
}

// Roll about Z acts first, then pitch about X, then yaw about Y; the order of the product below
// fixes this.
D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* pOut, float yaw, float pitch, float roll) {
    D3DXMATRIX z, x, y;
    D3DXMatrixRotationZ(&z, roll);
    D3DXMatrixRotationX(&x, pitch);
    D3DXMatrixRotationY(&y, yaw);
    *pOut = z * x * y;
    return pOut;
}

// Expects a unit quaternion and does not normalize it; another length generally gives a matrix
// that is no pure rotation. For 90 degrees about Z, q is about (0, 0, 0.707, 0.707) and the first
// row becomes (0, 1, 0), as in D3DXMatrixRotationZ.
D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* pOut, const D3DXQUATERNION* pQ) {
    float x = pQ->x, y = pQ->y, z = pQ->z, w = pQ->w;
    *pOut = D3DXMATRIX(1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0,  //
                       2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0,  //
                       2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0,  //
                       0, 0, 0, 1);
    return pOut;
}

D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* pOut, const D3DXVECTOR3* pEye, const D3DXVECTOR3* pAt,
                               const D3DXVECTOR3* pUp) {
    // With the eye at (0, 0, -5), the target at the origin and up (0, 1, 0), the axes come out as
    // x, y and z unchanged and the last row is (0, 0, 5, 1), which puts the target 5 units ahead.
    D3DXVECTOR3 zaxis = *pAt - *pEye, xaxis, yaxis;
    D3DXVec3Normalize(&zaxis, &zaxis);
    // If up is parallel to the view direction, or eye and target coincide, this cross product is
    // zero and stays zero when normalized, leaving a singular matrix.
    D3DXVec3Cross(&xaxis, pUp, &zaxis);
    D3DXVec3Normalize(&xaxis, &xaxis);
    // Already unit length, since both operands are unit vectors at right angles.
    D3DXVec3Cross(&yaxis, &zaxis, &xaxis);
    *pOut = D3DXMATRIX(xaxis.x, yaxis.x, zaxis.x, 0,  //
                       xaxis.y, yaxis.y, zaxis.y, 0,  //
                       xaxis.z, yaxis.z, zaxis.z, 0,  //
                       -D3DXVec3Dot(&xaxis, pEye), -D3DXVec3Dot(&yaxis, pEye), -D3DXVec3Dot(&zaxis, pEye), 1);
    return pOut;
}

// fovy is the full vertical angle and aspect is width over height; zn and zf must differ.
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* pOut, float fovy, float aspect, float zn, float zf) {
    float yScale = 1.0f / std::tan(fovy / 2);
    float xScale = yScale / aspect;
    // The 1 in the third row copies view z into w, so after the divide depth runs from 0 at zn to
    // 1 at zf. With zn = 1 and zf = 101, q is 1.01: z = 101 gives 102.01 - 1.01 = 101, and 101 /
    // 101 = 1.
    float q      = zf / (zf - zn);
    *pOut        = D3DXMATRIX(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, q, 1, 0, 0, -zn * q, 0);
    return pOut;
}

// Depth is linear here and w stays 1: with zn = 1 and zf = 11, z = 6 maps to 0.6 - 0.1 = 0.5.
D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* pOut, float w, float h, float zn, float zf) {
    *pOut = D3DXMATRIX(2 / w, 0, 0, 0, 0, 2 / h, 0, 0, 0, 0, 1 / (zf - zn), 0, 0, 0, zn / (zn - zf), 1);
    return pOut;
}

float D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }
float D3DXVec3LengthSq(const D3DXVECTOR3* pV) { return D3DXVec3Dot(pV, pV); }
float D3DXVec3Length(const D3DXVECTOR3* pV) { return std::sqrt(D3DXVec3LengthSq(pV)); }

D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* pOut, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    *pOut = D3DXVECTOR3(a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x);
    return pOut;
}

// A zero vector gives zero instead of a division by zero, and D3DXMatrixLookAtLH and
// D3DXQuaternionRotationAxis rely on that for degenerate input.
D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV) {
    float length = D3DXVec3Length(pV);
    *pOut        = length > 0 ? *pV * (1.0f / length) : D3DXVECTOR3(0, 0, 0);
    return pOut;
}

D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* pOut, const D3DXVECTOR4* pV, const D3DXMATRIX* pM) {
    const float v[4] = {pV->x, pV->y, pV->z, pV->w};
    float       r[4];
    for (int j = 0; j < 4; ++j)
        r[j] = v[0] * pM->m[0][j] + v[1] * pM->m[1][j] + v[2] * pM->m[2][j] + v[3] * pM->m[3][j];
    *pOut = D3DXVECTOR4(r);
    return pOut;
}

// The added w of 1 lets the translation row take effect; the result keeps its w undivided.
D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* pOut, const D3DXVECTOR3* pV, const D3DXMATRIX* pM) {
    D3DXVECTOR4 v(*pV, 1.0f);
    return D3DXVec4Transform(pOut, &v, pM);
}

D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV, const D3DXMATRIX* pM) {
    D3DXVECTOR4 r;
    D3DXVec3Transform(&r, pV, pM);
    // Divides by w, which projection matrices need and which changes nothing when w is 1. A w of 0
    // yields the zero vector.
    float inv = r.w != 0 ? 1.0f / r.w : 0.0f;
    *pOut     = D3DXVECTOR3(r.x * inv, r.y * inv, r.z * inv);
    return pOut;
}

// A w of 0 drops the translation row. The result is not renormalized, and under non-uniform
// scaling a surface normal stays perpendicular only if the caller passes the inverse transpose.
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV, const D3DXMATRIX* pM) {
    D3DXVECTOR4 v(*pV, 0.0f), r;
    D3DXVec4Transform(&r, &v, pM);
    *pOut = D3DXVECTOR3(r.x, r.y, r.z);
    return pOut;
}

D3DXQUATERNION* D3DXQuaternionIdentity(D3DXQUATERNION* pOut) {
    *pOut = D3DXQUATERNION(0, 0, 0, 1);
    return pOut;
}

// Hamilton product q2 q1: applying q1 first, then q2.
D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ1, const D3DXQUATERNION* pQ2) {
    // The copies let pOut be either operand, and swapping them gives the same left-to-right order
    // as D3DXMatrixMultiply.
    const D3DXQUATERNION a = *pQ2, b = *pQ1;
    *pOut = D3DXQUATERNION(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,  //
                           a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,  //
                           a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,  //
                           a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
    return pOut;
}

// A zero quaternion stays all zero; it does not become the identity.
D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ) {
    float length = std::sqrt(pQ->x * pQ->x + pQ->y * pQ->y + pQ->z * pQ->z + pQ->w * pQ->w);
    if (length > 0) {
        float inv = 1.0f / length;
        *pOut     = D3DXQUATERNION(pQ->x * inv, pQ->y * inv, pQ->z * inv, pQ->w * inv);
    } else {
        *pOut = D3DXQUATERNION(0, 0, 0, 0);
    }
    return pOut;
}

D3DXQUATERNION* D3DXQuaternionRotationAxis(D3DXQUATERNION* pOut, const D3DXVECTOR3* pAxis, float angle) {
    D3DXVECTOR3 axis;
    D3DXVec3Normalize(&axis, pAxis);
    // The half angle makes the result a unit quaternion for a nonzero axis: 180 degrees about Z
    // gives about (0, 0, 1, 0).
    float s = std::sin(angle / 2);
    *pOut   = D3DXQUATERNION(axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2));
    return pOut;
}

// Inverse of D3DXMatrixRotationQuaternion, taking the largest of w, x, y, z
// as the pivot so the square root never nears zero.
D3DXQUATERNION* D3DXQuaternionRotationMatrix(D3DXQUATERNION* pOut, const D3DXMATRIX* pM) {
    const float(*m)[4]   = pM->m;
    float          trace = m[0][0] + m[1][1] + m[2][2];
    D3DXQUATERNION q;
    // For a unit quaternion the trace is 4w*w - 1, so a positive trace means |w| is above 1/2.
    // Otherwise the largest of x, y and z is at least 1/2, and the largest diagonal element shows
    // which it is.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;  // 4w
        q       = D3DXQUATERNION((m[1][2] - m[2][1]) / s, (m[2][0] - m[0][2]) / s, (m[0][1] - m[1][0]) / s, s / 4);
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        // For 180 degrees about X the diagonal is 1, -1, -1: the trace is -1, s is sqrt(4) * 2 =
        // 4, and q is (1, 0, 0, 0).
        float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2;  // 4x
        q       = D3DXQUATERNION(s / 4, (m[0][1] + m[1][0]) / s, (m[2][0] + m[0][2]) / s, (m[1][2] - m[2][1]) / s);
    } else if (m[1][1] > m[2][2]) {
        float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2;  // 4y
        q       = D3DXQUATERNION((m[0][1] + m[1][0]) / s, s / 4, (m[1][2] + m[2][1]) / s, (m[2][0] - m[0][2]) / s);
    } else {
        float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2;  // 4z
        q       = D3DXQUATERNION((m[2][0] + m[0][2]) / s, (m[1][2] + m[2][1]) / s, s / 4, (m[0][1] - m[1][0]) / s);
    }
    *pOut = q;
    return pOut;
}
