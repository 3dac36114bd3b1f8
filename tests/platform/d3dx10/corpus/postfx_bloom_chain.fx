// Bloom post-processing chain
//   1. BrightPass   : scene -> half-res bright areas
//   2. BlurH/BlurV  : separable 9-tap gaussian
//   3. Composite    : scene + bloom, Reinhard tone map, gamma
// Every pass draws one full-screen triangle (Draw(3, 0), no vertex buffer).

#include "include\fullscreen_tri.fxh"

Texture2D    SceneHDR;
Texture2D    BloomSource;
Texture2D    BloomBlurred;

SamplerState Samplers[2]
{
    {
        Filter   = MIN_MAG_MIP_POINT;
        AddressU = Clamp;
        AddressV = Clamp;
    },
    {
        Filter   = MIN_MAG_MIP_LINEAR;
        AddressU = Clamp;
        AddressV = Clamp;
    }
};
#define POINT_SAMPLER  Samplers[0]
#define LINEAR_SAMPLER Samplers[1]

cbuffer PostParams
{
    float2 TexelSize;          // 1 / source size
    float  BloomThreshold = 1.0;
    float  BloomIntensity = 0.6;
    float  Exposure       = 1.0;
    float  WhitePoint     = 4.0;
};

// exp(-t*t / (2 * 2 * 2)) for t = 0..4, normalised over the nine taps
static const float GaussWeights[5] = { 0.2042, 0.1802, 0.1238, 0.0663, 0.0276 };

float Luminance(float3 c) { return dot(c, float3(0.2126, 0.7152, 0.0722)); }

float4 BrightPassPS(FullscreenVSOut i) : SV_Target
{
    float3 c = SceneHDR.Sample(LINEAR_SAMPLER, i.uv).rgb;
    float  l = Luminance(c);
    float  k = max(l - BloomThreshold, 0) / max(l, 1e-4);
    return float4(c * k, 1);
}

float4 Blur(float2 uv, float2 dir)
{
    float3 sum = BloomSource.Sample(LINEAR_SAMPLER, uv).rgb * GaussWeights[0];
    [unroll]
    for (int t = 1; t < 5; t++)
    {
        float2 off = dir * TexelSize * t;
        sum += BloomSource.Sample(LINEAR_SAMPLER, uv + off).rgb * GaussWeights[t];
        sum += BloomSource.Sample(LINEAR_SAMPLER, uv - off).rgb * GaussWeights[t];
    }
    return float4(sum, 1);
}

float4 BlurHPS(FullscreenVSOut i) : SV_Target { return Blur(i.uv, float2(1, 0)); }
float4 BlurVPS(FullscreenVSOut i) : SV_Target { return Blur(i.uv, float2(0, 1)); }

float4 CompositePS(FullscreenVSOut i) : SV_Target
{
    float3 hdr   = SceneHDR.Sample(POINT_SAMPLER, i.uv).rgb;
    float3 bloom = BloomBlurred.Sample(LINEAR_SAMPLER, i.uv).rgb;
    float3 c = (hdr + bloom * BloomIntensity) * Exposure;
    // extended Reinhard
    c = c * (1 + c / (WhitePoint * WhitePoint)) / (1 + c);
    return float4(pow(saturate(c), 1.0 / 2.2), 1);
}

DepthStencilState NoDepth { DepthEnable = FALSE; DepthWriteMask = ZERO; };
BlendState        NoBlend { BlendEnable[0] = FALSE; RenderTargetWriteMask[0] = 0x0F; };
RasterizerState   NoCull  { CullMode = NONE; };

technique10 Bloom
{
    pass BrightPass
    {
        SetVertexShader(CompileShader(vs_4_0, FullscreenTriangleVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, BrightPassPS()));
        SetDepthStencilState(NoDepth, 0);
        SetBlendState(NoBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetRasterizerState(NoCull);
    }
    pass BlurH
    {
        SetVertexShader(CompileShader(vs_4_0, FullscreenTriangleVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, BlurHPS()));
        SetDepthStencilState(NoDepth, 0);
        SetBlendState(NoBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetRasterizerState(NoCull);
    }
    pass BlurV
    {
        SetVertexShader(CompileShader(vs_4_0, FullscreenTriangleVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, BlurVPS()));
        SetDepthStencilState(NoDepth, 0);
        SetBlendState(NoBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetRasterizerState(NoCull);
    }
    pass Composite
    {
        SetVertexShader(CompileShader(vs_4_0, FullscreenTriangleVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, CompositePS()));
        SetDepthStencilState(NoDepth, 0);
        SetBlendState(NoBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetRasterizerState(NoCull);
    }
}

technique10 TonemapOnly
{
    pass Composite
    {
        SetVertexShader(CompileShader(vs_4_0, FullscreenTriangleVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, CompositePS()));
        SetDepthStencilState(NoDepth, 0);
    }
}
