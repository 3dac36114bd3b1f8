// Environment mapping: a sky box and a glossy object that reflects and
// refracts the same cube map, mixed by a Schlick Fresnel term.

float4x4 mWorld        : WORLD;
float4x4 mViewProj     : VIEWPROJECTION;
float4x4 mSkyViewProj;                     // view without translation
float3   vEyePos       : CAMERAPOSITION;
float    fRefractRatio = 0.66;
float    fFresnelBias  = 0.04;
float    fMipBias      = 0.0;

TextureCube  EnvironmentMap;
SamplerState TrilinearClamp
{
    Filter   = MIN_MAG_MIP_LINEAR;
    AddressU = Clamp;
    AddressV = Clamp;
    AddressW = Clamp;
};

struct ObjVSOut
{
    float4 Pos   : SV_Position;
    float3 WNorm : TEXCOORD0;
    float3 WView : TEXCOORD1;
};

ObjVSOut ObjectVS(float3 Pos : POSITION, float3 Norm : NORMAL)
{
    ObjVSOut Out;
    float4 wp = mul(float4(Pos, 1), mWorld);
    Out.Pos   = mul(wp, mViewProj);
    Out.WNorm = mul(Norm, (float3x3)mWorld);
    Out.WView = wp.xyz - vEyePos;
    return Out;
}

float4 ObjectPS(ObjVSOut In) : SV_Target
{
    float3 N = normalize(In.WNorm);
    float3 I = normalize(In.WView);
    float3 R = reflect(I, N);
    float3 T = refract(I, N, fRefractRatio);
    float  F = fFresnelBias + (1 - fFresnelBias) * pow(1 - saturate(dot(-I, N)), 5);
    float3 reflected = EnvironmentMap.SampleBias(TrilinearClamp, R, fMipBias).rgb;
    float3 refracted = EnvironmentMap.Sample(TrilinearClamp, T).rgb;
    return float4(lerp(refracted, reflected, F), 1);
}

struct SkyVSOut
{
    float4 Pos : SV_Position;
    float3 Dir : TEXCOORD0;
};

SkyVSOut SkyVS(float3 Pos : POSITION)
{
    SkyVSOut Out;
    Out.Pos = mul(float4(Pos, 1), mSkyViewProj).xyww;   // always on the far plane
    Out.Dir = Pos;
    return Out;
}

float4 SkyPS(SkyVSOut In) : SV_Target
{
    return EnvironmentMap.SampleLevel(TrilinearClamp, In.Dir, 0);
}

DepthStencilState SkyDepth    { DepthEnable = TRUE; DepthWriteMask = ZERO; DepthFunc = LESS_EQUAL; };
DepthStencilState ObjectDepth { DepthEnable = TRUE; DepthWriteMask = ALL;  DepthFunc = LESS; };
RasterizerState   InsideOut   { CullMode = FRONT; };
RasterizerState   Outside     { CullMode = BACK; };

technique10 SkyAndObject
{
    pass Sky
    {
        SetVertexShader(CompileShader(vs_4_0, SkyVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, SkyPS()));
        SetDepthStencilState(SkyDepth, 0);
        SetRasterizerState(InsideOut);
    }
    pass Object
    {
        SetVertexShader(CompileShader(vs_4_0, ObjectVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, ObjectPS()));
        SetDepthStencilState(ObjectDepth, 0);
        SetRasterizerState(Outside);
    }
}
