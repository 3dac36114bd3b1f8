// Procedural sky dome: a three-colour gradient around a rotatable up axis,
// plus a sun disc.  The rotated axes are worked out once, in static globals.

float3x3 SkyRotation = { 1, 0, 0,  0, 1, 0,  0, 0, 1 };
float4x4 ViewProjNoTranslation;
float3   SunDirection = { 0.0, 0.35, 0.94 };
float3   ZenithColour  = { 0.10, 0.25, 0.60 };
float3   HorizonColour = { 0.65, 0.75, 0.85 };
float3   GroundColour  = { 0.25, 0.22, 0.20 };
float    SunSize = 0.9995;

float3 RotateDir(float3x3 m, float3 v)
{
    return normalize(mul(v, m));
}

static float3 SkyUp  = RotateDir(SkyRotation, float3(0, 1, 0));
static float3 SunDir = RotateDir(SkyRotation, normalize(SunDirection));

struct SkyVertex
{
    float4 pos : SV_Position;
    float3 dir : TEXCOORD0;
};

SkyVertex SkyDomeVS(float3 pos : POSITION)
{
    SkyVertex o;
    o.pos = mul(float4(pos, 1), ViewProjNoTranslation).xyww;
    o.dir = pos;
    return o;
}

float4 SkyDomePS(SkyVertex i) : SV_Target
{
    float3 d = normalize(i.dir);
    float h = dot(d, SkyUp);
    float3 c = h > 0 ? lerp(HorizonColour, ZenithColour, sqrt(h)) : lerp(HorizonColour, GroundColour, sqrt(-h));
    c += smoothstep(SunSize, 1.0, dot(d, SunDir)) * float3(1.0, 0.9, 0.7);
    return float4(c, 1);
}

DepthStencilState FarPlane { DepthEnable = TRUE; DepthWriteMask = ZERO; DepthFunc = LESS_EQUAL; };
RasterizerState   Inside   { CullMode = NONE; };

technique10 SkyDome
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, SkyDomeVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, SkyDomePS()));
        SetDepthStencilState(FarPlane, 0);
        SetRasterizerState(Inside);
    }
}
