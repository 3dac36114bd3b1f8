// Pinwheel.fx: one technique that turns a fan of coloured blades about the
// view's centre. Standard fx_4_0: the same file builds on the platform.

cbuffer cbPerFrame
{
    float4x4 g_mRotation;   // the turn, set each frame
    float4   g_vTint;       // multiplies every blade's colour
};

struct VS_INPUT
{
    float3 Position : POSITION;
    float4 Colour   : COLOR0;
};

struct PS_INPUT
{
    float4 Position : SV_Position;
    float4 Colour   : COLOR0;
};

PS_INPUT TurnBlade(VS_INPUT input)
{
    PS_INPUT output;
    output.Position = mul(float4(input.Position, 1.0f), g_mRotation);
    output.Colour   = input.Colour * g_vTint;
    return output;
}

float4 ShadeBlade(PS_INPUT input) : SV_Target
{
    return input.Colour;
}

RasterizerState BothSides
{
    CullMode = None;
};

technique10 RenderPinwheel
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, TurnBlade()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, ShadeBlade()));
        SetRasterizerState(BothSides);
    }
}
