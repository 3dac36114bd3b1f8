//--------------------------------------------------------------------------------------
// Skinned, normal-mapped character material.
// Per-frame and per-object constants are split so the renderer can update
// the object buffer alone between draws.
//--------------------------------------------------------------------------------------
#include "include/engine_lighting.fxh"

#define MAX_BONES 48

cbuffer cbPerFrame
{
    matrix g_mViewProj;
    float3 g_vCameraPos;
    float  g_fTime;
};

cbuffer cbPerObject
{
    row_major float4x3 g_mBones[MAX_BONES];
    matrix g_mWorld;
    float4 g_vTint = float4(1, 1, 1, 1);
    float  g_fSpecPower = 32.0f;
};

Texture2D g_txAlbedo;
Texture2D g_txNormal;

SamplerState g_samAniso
{
    Filter = ANISOTROPIC;
    MaxAnisotropy = 8;
    AddressU = Wrap;
    AddressV = Wrap;
};

struct VS_SKIN_INPUT
{
    float3 vPos      : POSITION;
    float3 vNormal   : NORMAL;
    float3 vTangent  : TANGENT;
    float2 vTex      : TEXCOORD0;
    uint4  vBones    : BLENDINDICES;
    float4 vWeights  : BLENDWEIGHT;
};

struct VS_SKIN_OUTPUT
{
    float4 vPos      : SV_POSITION;
    float3 vWorldPos : TEXCOORD0;
    float2 vTex      : TEXCOORD1;
    float3 vNormal   : TEXCOORD2;
    float3 vTangent  : TEXCOORD3;
};

float4x3 BlendBones(uint4 bones, float4 weights)
{
    float4x3 m = g_mBones[bones.x] * weights.x;
    m += g_mBones[bones.y] * weights.y;
    m += g_mBones[bones.z] * weights.z;
    m += g_mBones[bones.w] * weights.w;
    return m;
}

VS_SKIN_OUTPUT SkinVS(VS_SKIN_INPUT input)
{
    VS_SKIN_OUTPUT output;
    float4x3 skin = BlendBones(input.vBones, input.vWeights);

    float3 pos = mul(float4(input.vPos, 1.0f), skin);
    float3 nrm = mul(input.vNormal, (float3x3)skin);
    float3 tan = mul(input.vTangent, (float3x3)skin);

    float4 world = mul(float4(pos, 1.0f), g_mWorld);
    output.vWorldPos = world.xyz;
    output.vPos = mul(world, g_mViewProj);
    output.vTex = input.vTex;
    output.vNormal = mul(nrm, (float3x3)g_mWorld);
    output.vTangent = mul(tan, (float3x3)g_mWorld);
    return output;
}

float4 SkinPS(VS_SKIN_OUTPUT input) : SV_TARGET
{
    float3 N = normalize(input.vNormal);
    float3 T = normalize(input.vTangent - dot(input.vTangent, N) * N);
    float3 B = cross(N, T);
    float3 tn = g_txNormal.Sample(g_samAniso, input.vTex).xyz * 2.0f - 1.0f;
    N = normalize(tn.x * T + tn.y * B + tn.z * N);

    float3 V = normalize(g_vCameraPos - input.vWorldPos);
    float4 albedo = g_txAlbedo.Sample(g_samAniso, input.vTex) * g_vTint;
    float3 light = AccumulateLights(input.vWorldPos, N, V, g_fSpecPower);
    return float4(albedo.rgb * light, albedo.a);
}

DepthStencilState dssDepthLess
{
    DepthEnable = TRUE;
    DepthWriteMask = ALL;
    DepthFunc = LESS;
};

RasterizerState rsBackCull
{
    CullMode = BACK;
};

technique10 SkinnedOpaque
{
    pass P0
    {
        SetVertexShader( CompileShader( vs_4_0, SkinVS() ) );
        SetGeometryShader( NULL );
        SetPixelShader( CompileShader( ps_4_0, SkinPS() ) );
        SetDepthStencilState( dssDepthLess, 0 );
        SetRasterizerState( rsBackCull );
    }
}
