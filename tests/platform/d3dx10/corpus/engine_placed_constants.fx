// engine_placed_constants.fx
// Constant layout shared with the C++ side, which fills the buffers with
// memcpy from structs of the same shape: every member is placed by hand.

cbuffer cbFrame : register(b0)
{
    float4x4 mViewProj     : packoffset(c0);
    float3   vEyePos       : packoffset(c4);
    float    fTime         : packoffset(c4.w) < int Offset = 76; >;
    float2   vViewportInv  : packoffset(c5.x);
    float2   vJitter       : packoffset(c5.z) < int Offset = 88; >;
};

cbuffer cbObject : register(b1)
{
    float4x4 mWorld        : packoffset(c0);
    float4   vTint         : packoffset(c4);
    float    fFade         : packoffset(c5.y) < int Offset = 84; >;   // c5.x left for the flags
};

Texture2D    txDiffuse : register(t0);
Texture2D    txMask    : register(t3);
SamplerState smpWrap   : register(s0)
{
    Filter   = MIN_MAG_MIP_LINEAR;
    AddressU = WRAP;
    AddressV = WRAP;
};

struct VSIn  { float3 p : POSITION; float2 uv : TEXCOORD0; };
struct VSOut { float4 p : SV_Position; float2 uv : TEXCOORD0; float fog : TEXCOORD1; };

VSOut vs_main(VSIn i)
{
    VSOut o;
    float4 w = mul(float4(i.p, 1), mWorld);
    o.p   = mul(w, mViewProj) + float4(vJitter * vViewportInv, 0, 0) * o.p.w;
    o.uv  = i.uv + fTime * 0.01;
    o.fog = saturate(length(w.xyz - vEyePos) / 100);
    return o;
}

float4 ps_main(VSOut i) : SV_Target
{
    float4 c = txDiffuse.Sample(smpWrap, i.uv) * vTint;
    c.a *= txMask.Sample(smpWrap, i.uv).r * (1 - fFade);
    return lerp(c, float4(0.5, 0.5, 0.55, c.a), i.fog);
}

technique10 Placed
{
    pass p0
    {
        SetVertexShader(CompileShader(vs_4_0, vs_main()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, ps_main()));
    }
}
