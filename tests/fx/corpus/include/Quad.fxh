// Full-screen quad helpers.
#ifndef QUAD_FXH
#define QUAD_FXH
#include "..\include\\Common_Transforms.fxh"
struct QuadVertexOut {
    float4 Position : POSITION;
    float2 UV : TEXCOORD0;
};
QuadVertexOut ScreenQuadVS(float3 Position : POSITION, float2 UV : TEXCOORD0)
{
    QuadVertexOut OUT;
    OUT.Position = float4(Position, 1);
    OUT.UV = UV;
    return OUT;
}
#endif
