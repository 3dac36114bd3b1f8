// D3DX math in the row-vector, left-handed convention: products, inverses,
// yaw-pitch-roll and quaternions.
#include <gtest/gtest.h>

#include "platform/d3dx10/D3DX10Math.h"
#include "tests/support/MatrixNear.h"

namespace {

TEST(D3DXMath, RowVectorsTranslateInTheFourthRowAndChainLeftToRight) {
    D3DXMATRIX rotation, chain;
    D3DXMatrixRotationY(&rotation, D3DX_PI / 2);
    chain = rotation * Translation(1, 2, 3);  // turn, then move
    D3DXVECTOR4 p(1, 0, 0, 1), out;
    D3DXVec4Transform(&out, &p, &chain);
    // +x turned a quarter about y (left-handed: towards -z), then moved.
    EXPECT_NEAR(out.x, 1.0f, 1e-6f);
    EXPECT_NEAR(out.y, 2.0f, 1e-6f);
    EXPECT_NEAR(out.z, 2.0f, 1e-6f);
    EXPECT_EQ(out.w, 1.0f);

    D3DXVECTOR3 normal(1, 0, 0), moved;
    D3DXVec3TransformNormal(&moved, &normal, &chain);
    EXPECT_NEAR(moved.z, -1.0f, 1e-6f);
    EXPECT_NEAR(moved.x, 0.0f, 1e-6f);
}

TEST(D3DXMath, InverseQuaternionsAndYawPitchRollAgree) {
    D3DXMATRIX m, inverse, product, identity;
    D3DXMatrixRotationYawPitchRoll(&m, 0.3f, -0.7f, 1.1f);
    m = m * Translation(4, -5, 6);
    ASSERT_NE(D3DXMatrixInverse(&inverse, nullptr, &m), nullptr);
    product = m * inverse;
    ExpectNear(product, *D3DXMatrixIdentity(&identity));
    D3DXMATRIX singular(1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1);
    EXPECT_EQ(D3DXMatrixInverse(&inverse, nullptr, &singular), nullptr);

    // Yaw, pitch, roll is roll about z, then pitch about x, then yaw about y.
    D3DXMATRIX rz, rx, ry, ypr;
    D3DXMatrixRotationYawPitchRoll(&ypr, 0.3f, -0.7f, 1.1f);
    ExpectNear(ypr,
               *D3DXMatrixRotationZ(&rz, 1.1f) * *D3DXMatrixRotationX(&rx, -0.7f) * *D3DXMatrixRotationY(&ry, 0.3f));

    // Quaternion products compose like matrix products; the matrix round-trips.
    D3DXQUATERNION qa, qb, qab, back;
    D3DXVECTOR3    axisA(1, 2, 3), axisB(-2, 0.5f, 1);
    D3DXQuaternionRotationAxis(&qa, &axisA, 0.8f);
    D3DXQuaternionRotationAxis(&qb, &axisB, -1.3f);
    D3DXQuaternionMultiply(&qab, &qa, &qb);
    D3DXMATRIX ma, mb, mab;
    D3DXMatrixRotationQuaternion(&ma, &qa);
    D3DXMatrixRotationQuaternion(&mb, &qb);
    D3DXMatrixRotationQuaternion(&mab, &qab);
    ExpectNear(mab, ma * mb);
    D3DXQuaternionRotationMatrix(&back, &mab);
    float sign = back.w * qab.w < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(back.x * sign, qab.x, 1e-5f);
    EXPECT_NEAR(back.y * sign, qab.y, 1e-5f);
    EXPECT_NEAR(back.z * sign, qab.z, 1e-5f);
    EXPECT_NEAR(back.w * sign, qab.w, 1e-5f);
}

}  // namespace
