// Forward lighting in the style of the engine's first renderer: lights and
// materials declared as structs right where the global is, with extern
// uniforms the application sets by name.

uniform extern float4x4 gWVP;
uniform extern float4x4 gWorldInvTrans;
uniform extern float4x4 gWorld;
uniform extern float3   gEyePosW;

uniform extern struct Material
{
    float4 ambient;
    float4 diffuse;
    float4 spec;
    float  specPower;
} gMtrl;

uniform extern struct SpotLight
{
    float3 posW;
    float  range;
    float3 dirW;
    float  spotPower;
    float4 ambient;
    float4 diffuse;
    float4 spec;
} gLight;

uniform extern Texture2D gTex;

SamplerState TexS
{
    Filter = ANISOTROPIC;
    MaxAnisotropy = 8;
    AddressU = WRAP;
    AddressV = WRAP;
};

struct OutputVS
{
    float4 posH    : SV_POSITION;
    float3 posW    : TEXCOORD0;
    float3 normalW : TEXCOORD1;
    float2 tex0    : TEXCOORD2;
};

OutputVS SpotVS(float3 posL : POSITION0, float3 normalL : NORMAL0, float2 tex0 : TEXCOORD0)
{
    OutputVS outVS = (OutputVS)0;
    outVS.normalW = mul(float4(normalL, 0.0f), gWorldInvTrans).xyz;
    outVS.posW    = mul(float4(posL, 1.0f), gWorld).xyz;
    outVS.posH    = mul(float4(posL, 1.0f), gWVP);
    outVS.tex0    = tex0;
    return outVS;
}

float4 SpotPS(OutputVS i) : SV_TARGET
{
    float3 n = normalize(i.normalW);
    float3 toEye = normalize(gEyePosW - i.posW);
    float3 lightVec = normalize(gLight.posW - i.posW);
    float3 r = reflect(-lightVec, n);
    float t = pow(max(dot(r, toEye), 0.0f), gMtrl.specPower);
    float s = max(dot(lightVec, n), 0.0f);

    float3 spec = t * (gMtrl.spec * gLight.spec).rgb;
    float3 diffuse = s * (gMtrl.diffuse * gLight.diffuse).rgb;
    float3 ambient = (gMtrl.ambient * gLight.ambient).rgb;

    float d = distance(gLight.posW, i.posW);
    float spot = pow(max(dot(-lightVec, gLight.dirW), 0.0f), gLight.spotPower) * saturate(1 - d / gLight.range);

    float4 texColor = gTex.Sample(TexS, i.tex0);
    float3 color = spot * ((ambient + diffuse) * texColor.rgb + spec);
    return float4(color, gMtrl.diffuse.a * texColor.a);
}

technique10 SpotLightTech
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, SpotVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, SpotPS()));
    }
}
