// Vertex-lit props.  The vertex shader writes more than the pixel shaders
// read, in its own order and widths; each pixel shader declares only what
// it needs, the way the two halves were written by different people.

float4x4 g_mWorldViewProj;
float4x4 g_mWorld;
float3   g_vLightDir = float3(0.0, 1.0, 0.0);
float3   g_vLightColor = float3(1.0, 0.95, 0.8);

struct PropVSOut
{
    float4 Position  : SV_Position;
    float3 Lit       : COLOR0;      // rgb only; alpha taken as 1 downstream
    float  Fog       : FOG;
    nointerpolation uint Material : MATERIAL;
    float2 TexCoord  : TEXCOORD0;
    float3 WorldPos  : TEXCOORD1;
};

PropVSOut PropVS(float3 pos : POSITION, float3 nrm : NORMAL, float2 uv : TEXCOORD0, uint mat : MATERIAL)
{
    PropVSOut o;
    o.Position = mul(float4(pos, 1), g_mWorldViewProj);
    float3 n = normalize(mul(nrm, (float3x3)g_mWorld));
    o.Lit = g_vLightColor * saturate(dot(n, g_vLightDir)) + 0.1;
    o.Fog = saturate(o.Position.w / 200.0);
    o.Material = mat;
    o.TexCoord = uv;
    o.WorldPos = mul(float4(pos, 1), g_mWorld).xyz;
    return o;
}

// Reads the colour as a float4, in another order than it was written.
struct LitIn
{
    float4 Position : SV_Position;
    float2 TexCoord : TEXCOORD0;
    float4 Lit      : COLOR0;
};

Texture2D    g_txProp;
SamplerState g_ssProp { Filter = MIN_MAG_MIP_LINEAR; };

float4 LitPS(LitIn i) : SV_Target
{
    return g_txProp.Sample(g_ssProp, i.TexCoord) * i.Lit;
}

// Reads the material id without the interpolation qualifier.
static const float3 g_Palette[4] = { float3(1, 0, 0), float3(0, 1, 0), float3(0, 0, 1), float3(1, 1, 0) };

float4 MaterialIdPS(float4 pos : SV_Position, uint material : MATERIAL, float fog : FOG) : SV_Target
{
    return float4(lerp(g_Palette[material & 3], float3(0.5, 0.5, 0.5), fog), 1);
}

technique10 Props
{
    pass Lit
    {
        SetVertexShader(CompileShader(vs_4_0, PropVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, LitPS()));
    }
}

technique10 PropsMaterialView
{
    pass Ids
    {
        SetVertexShader(CompileShader(vs_4_0, PropVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, MaterialIdPS()));
    }
}
