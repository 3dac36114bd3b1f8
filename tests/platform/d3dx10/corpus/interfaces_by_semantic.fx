/*********************************************************************
  Stages whose interfaces meet by semantic, not by declaration: a
  colour written as float3 and read as float4, nointerpolation on one
  side only, outputs that no one reads, inputs in another order.
*********************************************************************/

float4x4 WorldViewProjection;

struct VSOutput
{
    float4 Position : SV_Position;
    float3 Colour : COLOR0;
    nointerpolation float4 Flat : TEXCOORD1;
    float2 Unused : TEXCOORD5;
    float4 Smooth : TEXCOORD2;
};

struct PSInput
{
    float4 Smooth : TEXCOORD2;
    float4 Flat : TEXCOORD1;
    float4 Colour : COLOR0;
};

struct PSInputFlat
{
    nointerpolation float4 Smooth : TEXCOORD2;
    float4 Colour : COLOR0;
};

VSOutput VSMain(float3 position : POSITION, float3 normal : NORMAL)
{
    VSOutput o;
    o.Position = mul(float4(position, 1), WorldViewProjection);
    o.Colour = normal * 0.5 + 0.5;
    o.Flat = float4(1, 0, 0, 1);
    o.Unused = position.xy;
    o.Smooth = float4(position, 1);
    return o;
}

float4 PSMain(PSInput i) : SV_Target
{
    return i.Colour * i.Flat.x + i.Smooth * 0.1;
}

float4 PSFlat(PSInputFlat i) : SV_Target
{
    return i.Colour * i.Smooth.w;
}

technique10 MixedInterfaces
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, VSMain()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, PSMain()));
    }
}

technique10 FlatOnTheReader
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, VSMain()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, PSFlat()));
    }
}
