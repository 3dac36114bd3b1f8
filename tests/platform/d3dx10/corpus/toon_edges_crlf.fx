// Toon shading: banded diffuse from a ramp texture, rim light, and a
// screen-space edge pass over depth and normals.
// (Saved from the Windows tools, CRLF line ends.)
#include <include/fullscreen_tri.fxh>

float4x4 World;
float4x4 View;
float4x4 Projection;
float3   LightDirection = float3(-0.4f, 0.8f, -0.45f);
float4   RimColour = float4(0.9f, 0.9f, 1.0f, 1.0f);
float    EdgeThreshold = 0.2f;

Texture2D ToonRamp;
Texture2D AlbedoTex;
Texture2D NormalDepthTex;     // xyz view normal, w linear depth

SamplerState RampSampler  { Filter = MIN_MAG_MIP_POINT;  AddressU = Clamp; AddressV = Clamp; };
SamplerState ColorSampler { Filter = MIN_MAG_MIP_LINEAR; AddressU = Wrap;  AddressV = Wrap;  };

float3 ToViewSpace(float4x4 m, float3 dir)
{
    return normalize(mul(dir, (float3x3)m));
}

struct ToonVertexOut
{
    float4 Position   : SV_POSITION;
    float2 TexCoord   : TEXCOORD0;
    float3 ViewNormal : TEXCOORD1;
    float3 ViewDir    : TEXCOORD2;
};

ToonVertexOut ToonVertex(float4 Position : POSITION, float3 Normal : NORMAL, float2 TexCoord : TEXCOORD0)
{
    ToonVertexOut Out;
    float4 viewPos = mul(mul(Position, World), View);
    Out.Position   = mul(viewPos, Projection);
    Out.TexCoord   = TexCoord;
    Out.ViewNormal = ToViewSpace(View, mul(Normal, (float3x3)World));
    Out.ViewDir    = -viewPos.xyz;
    return Out;
}

float4 ToonPixel(ToonVertexOut In) : SV_TARGET
{
    float3 n = normalize(In.ViewNormal);
    float3 l = ToViewSpace(View, LightDirection);
    float ndl = dot(n, l) * 0.5f + 0.5f;
    float3 band = ToonRamp.Sample(RampSampler, float2(ndl, 0.5f)).rgb;
    float rim = pow(1.0f - saturate(dot(n, normalize(In.ViewDir))), 4.0f);
    float4 albedo = AlbedoTex.Sample(ColorSampler, In.TexCoord);
    return float4(albedo.rgb * band + RimColour.rgb * rim * RimColour.a, albedo.a);
}

float4 EdgePixel(FullscreenVSOut In) : SV_TARGET
{
    uint width, height;
    NormalDepthTex.GetDimensions(width, height);
    int2 p = int2(In.pos.xy);
    float4 c  = NormalDepthTex.Load(int3(p, 0));
    float4 r  = NormalDepthTex.Load(int3(p + int2(1, 0), 0));
    float4 d  = NormalDepthTex.Load(int3(p + int2(0, 1), 0));
    float edge = length(c.xyz - r.xyz) + length(c.xyz - d.xyz)
               + (abs(c.w - r.w) + abs(c.w - d.w)) / max(c.w, 0.001f);
    return edge > EdgeThreshold ? float4(0, 0, 0, 1) : float4(1, 1, 1, 0);
}

BlendState Multiply
{
    BlendEnable[0] = TRUE;
    SrcBlend  = DEST_COLOR;
    DestBlend = ZERO;
};

technique10 Toon
{
    pass Shade
    {
        SetVertexShader(CompileShader(vs_4_0, ToonVertex()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, ToonPixel()));
    }
}

technique10 InkEdges
{
    pass Edges
    {
        SetVertexShader(CompileShader(vs_4_0, FullscreenTriangleVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, EdgePixel()));
        SetBlendState(Multiply, float4(1.0f, 1.0f, 1.0f, 1.0f), 0xFFFFFFFF);
    }
}
