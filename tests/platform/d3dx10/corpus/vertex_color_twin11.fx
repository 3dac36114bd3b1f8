// Unlit, vertex-coloured geometry for debug drawing (lines, boxes, gizmos).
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
        SetBlendState(Alpha, float4(0, 0, 0, 0), 0xFFFFFFFF);
    }
}

technique10 DebugOverlay10
{
    pass Always
    {
        SetVertexShader(CompileShader(vs_4_0, DebugVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, DebugPS()));
        SetDepthStencilState(DepthOff, 0);
        SetBlendState(Alpha, float4(0, 0, 0, 0), 0xFFFFFFFF);
    }
}

technique11 DebugLines11
{
    pass Occluded
    {
        SetVertexShader(CompileShader(vs_5_0, DebugVS()));
        SetHullShader(NULL);
        SetDomainShader(NULL);
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_5_0, DebugPS()));
        SetDepthStencilState(DepthTestNoWrite, 0);
        SetBlendState(Alpha, float4(0, 0, 0, 0), 0xFFFFFFFF);
    }
}
