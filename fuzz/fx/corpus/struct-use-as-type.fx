// Unlit, vertex-coloured geometry for debug drawing (lines, boxes, gizmos).
// The same file serves the Direct3D 10 and 11 renderers: each picks its
// own technique by name.

float4x4 ViewProj;
float    DepthFade = 0.0;

struct Dite them; the vertex shader returns its
// position as a bare float4 : POSITION beside an output struct of its own.
uniform extern struct Light {
    float4 Position;
    float4 Colour;
    float  Range;
} gLight;
struct Material { float4 Diffuse; float4 Specular; } gMaterial, gBackMaterial;
float4x4 gWorldViewProj;

struct VOut { float4 Colour : COLOR0; float2 UV : TEXCOORD0; };
float4 LitVS(float3 p : POSITION, float3 n : NORMAL, out VOut o) : POSITION {
    float d = saturate(dot(normalize(n), normalize(gLight.Position.xyz)));
    o.Colour = gLight.Colour * gMaterial.Diffuse * d + gBackMaterial.Specular * (gLight.Range * 0);
    o.UV = p.xy;
    return mul(float4(p, 1), gWorldViewProj);
}
float4 LitPS(float4 c : COLOR0) : COLOR { return c; }

technique10 Lit10 {
    pass p0 {
        SetVertexShader(CompileShader(vs_4_0, LitVS()));
        SetGeometryShader(NULL);
        SetPixelShader(Compi°kõüebugVertex
{
    float3 Position : POSITION;
    float4 Colour   : COLOR;
};

struct DebugPixel
{
    float4 Position : SV_POSITION;
    float4 Colour   : COLOR;
};

DebugPixel DebugVS(DebugVertex v)
{
    DebugPixel p;
    p.Position = mul(float4(v.Position, 1), ViewProj);
    p.Colour = v.Colour;
    p.Colour.a *= 1 - saturate(p.Position.w * DepthFade);
    return p;
}

float4 DebugPS(DebugPixel p) : SV_TARGET
{
    return p.Colour;
}

DepthStencilState DepthTestNoWr drawing (lines, boxes, gizmos).
// The same file serves the Direct3D 10 and 11 renderers: each picks its
// own technique by name.

float4x4 ViewProj;
float    DepthFade = 0.0;

struct DebugVertex
{
    float3 Position : POSITION;
    float4 Colour   : COLOR;
};

struct DebugPixel
{
    float4 Position : SV_POSITION;
    float4 Colour   : COLOR;
};

DebugPixel DebugVS(DebugVertex v)
{
    DebugPixel p;
    p.Position = mul(float4(v.Position, 1), ViewProj);
    p.Colour = v.Colour;
    p.Colour.a *= 1 - saturate(p.Position.w * DepthFade);
    return p;
}

float4 DebugPS(DebugPixel p) : SV_TARGET
{
    return p.Colour;
}

DepthStencilState DepthTestNoWrite { DepthEnable = TRUE; DepthWriteMask = ZERO; DepthFunc = LESS_EQUAL; };
DepthStencilState DepthOff         { DepthEnable = FALSE; };
BlendState        Alpha            { BlendEnable[0] = TRUE; SrcBlend = SRC_ALPHA; DestBlend = INV_SRC_ALPHA; };

technique10 DebugLines10
{
    pass Occluded
    {
        SetVertexShader(CompileShader(vs_4_0, DebugVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, DebugPS()));
        SetDepthStencilState(DepthTestNoWrite, 0);
        SetBlene(DepthTestNoWrite, 0);
        SetBlendState(Alpha, float4(0, 0, 0, 0), 0xFFFFFFFF);
    }
}
