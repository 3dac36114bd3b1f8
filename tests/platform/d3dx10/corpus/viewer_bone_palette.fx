//=============================================================================
// Model viewer: skinned meshes with a fixed palette, tinted by a uniform
// parameter that most passes leave at its default.
//=============================================================================

cbuffer cbSkin
{
    static const int MAX_BONES = 24;
    static const int PALETTE_ROWS = MAX_BONES * 3;
    float4   Palette[PALETTE_ROWS];   // 3 rows per bone
    float4x4 ViewProj;
};

struct SkinVertex
{
    float3 Pos     : POSITION;
    uint4  Bones   : BLENDINDICES;
    float4 Weights : BLENDWEIGHT;
};

float3 SkinPoint(float3 p, uint bone)
{
    float4 r0 = Palette[bone * 3 + 0];
    float4 r1 = Palette[bone * 3 + 1];
    float4 r2 = Palette[bone * 3 + 2];
    float4 q  = float4(p, 1);
    return float3(dot(q, r0), dot(q, r1), dot(q, r2));
}

float4 SkinVS(SkinVertex v) : SV_Position
{
    float3 p = 0;
    [unroll] for (int i = 0; i < 4; ++i)
        p += mul(SkinPoint(v.Pos, v.Bones[i]), v.Weights[i]);
    return mul(float4(p, 1), ViewProj);
}

float4 TintPS(float4 pos : SV_Position, uniform float4 tint = float4(1, 1, 1, 1), uniform float gain = 1) : SV_Target
{
    return tint * gain;
}

technique10 Viewer
{
    pass Plain
    {
        SetVertexShader(CompileShader(vs_4_0, SkinVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, TintPS()));
    }
    pass Selected
    {
        SetVertexShader(CompileShader(vs_4_0, SkinVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, TintPS(float4(1, 0.6, 0.2, 1))));
    }
    pass Ghost
    {
        VertexShader = compile vs_4_0 SkinVS();
        GeometryShader = NULL;
        PixelShader = compile ps_4_0 TintPS(float4(0.5, 0.5, 0.5, 0.5), 0.5);
    }
}
