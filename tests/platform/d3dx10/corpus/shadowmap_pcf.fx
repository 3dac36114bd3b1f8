// Shadow mapping: a depth-only pass into the shadow map (no pixel shader,
// slope-scaled bias in the rasterizer), then the lit pass with 3x3 PCF
// through a comparison sampler.

matrix g_World;
matrix g_ViewProj;
matrix g_LightViewProj;
float3 g_LightDir = { 0.3f, 0.8f, 0.5f };
float  g_ShadowTexel = 1.0f / 2048.0f;
float4 g_Diffuse = { 0.8f, 0.8f, 0.8f, 1.0f };

Texture2D<float> g_ShadowMap;

SamplerComparisonState g_ShadowCmp
{
    Filter = COMPARISON_MIN_MAG_LINEAR_MIP_POINT;
    AddressU = BORDER;
    AddressV = BORDER;
    BorderColor = float4(1, 1, 1, 1);
    ComparisonFunc = LESS_EQUAL;
};

struct VSIn
{
    float3 pos    : POSITION;
    float3 normal : NORMAL;
};

float4 DepthVS(VSIn v) : SV_Position
{
    return mul(mul(float4(v.pos, 1), g_World), g_LightViewProj);
}

struct LitVSOut
{
    float4 pos      : SV_Position;
    float3 normal   : NORMAL;
    float4 lightPos : TEXCOORD0;
};

LitVSOut LitVS(VSIn v)
{
    LitVSOut o;
    float4 world = mul(float4(v.pos, 1), g_World);
    o.pos = mul(world, g_ViewProj);
    o.normal = mul(v.normal, (float3x3)g_World);
    o.lightPos = mul(world, g_LightViewProj);
    return o;
}

float ShadowPCF(float4 lightPos)
{
    float3 proj = lightPos.xyz / lightPos.w;
    float2 uv = proj.xy * float2(0.5f, -0.5f) + 0.5f;
    float lit = 0.0f;
    [unroll] for (int y = -1; y <= 1; y++)
        [unroll] for (int x = -1; x <= 1; x++)
            lit += g_ShadowMap.SampleCmpLevelZero(g_ShadowCmp, uv + float2(x, y) * g_ShadowTexel, proj.z);
    return lit / 9.0f;
}

float4 LitPS(LitVSOut i) : SV_Target
{
    float ndl = saturate(dot(normalize(i.normal), normalize(g_LightDir)));
    return float4(g_Diffuse.rgb * (0.2f + 0.8f * ndl * ShadowPCF(i.lightPos)), g_Diffuse.a);
}

RasterizerState DepthBiasRS
{
    CullMode = FRONT;
    DepthBias = 100;
    DepthBiasClamp = 0.0f;
    SlopeScaledDepthBias = 2.0f;
};

RasterizerState DefaultRS { CullMode = BACK; };
DepthStencilState DepthWriteDS { DepthEnable = TRUE; DepthWriteMask = ALL; DepthFunc = LESS; };

technique10 ShadowDepth
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, DepthVS()));
        SetGeometryShader(NULL);
        SetPixelShader(NULL);
        SetRasterizerState(DepthBiasRS);
        SetDepthStencilState(DepthWriteDS, 0);
    }
}

technique10 LitShadowed
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, LitVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, LitPS()));
        SetRasterizerState(DefaultRS);
        SetDepthStencilState(DepthWriteDS, 0);
    }
}
