// Full-screen quad helpers.
#ifndef QUAD_FXH
#define QUAD_FXH
#include "..\include\\Common_Transforms.fxh"
// A render target and its sampler in one line.
#define DECLARE_QUAD_TEX(TexName, SampName, PixFmt) \
texture TexName : RENDERCOLORTARGET < float2 ViewPortRatio = {1.0, 1.0}; int MipLevels = 1; \
                                     string Format = #PixFmt; string UIWidget = ("None"); >; \
sampler2D SampName = sampler_state { texture = <TexName>; AddressU = Clamp; AddressV = Clamp; \
                                     Filter = MIN_MAG_LINEAR_MIP_POINT; };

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
