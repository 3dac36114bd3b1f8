/*
 * Deferred shading: G-buffer fill.
 * Uses the shared output structs (one derived from the other) and the
 * engine's capitalised matrix type.
 */
#include "include/deferred_outputs.fxh"

Matrix  World;
Matrix  ViewProjection;
float   FarPlane = 500.0f;

struct MaterialBase   { float4 Tint; float Gloss; };
struct MaterialLayer  : MaterialBase { float2 Scroll; float Mix; };

cbuffer PerMaterial
{
    MaterialLayer Material;
    float         Exposure;
};

struct VSInput  { float3 Position : POSITION; float3 Normal : NORMAL; };
struct VSOutput { float4 Position : SV_Position; float3 Normal : NORMAL; float Depth : TEXCOORD0; };

VSOutput FillVS(VSInput input)
{
    VSOutput output;
    float4 world    = mul(float4(input.Position, 1), World);
    output.Position = mul(world, ViewProjection);
    output.Normal   = mul(input.Normal, (float3x3)World);
    output.Depth    = output.Position.w / FarPlane;
    return output;
}

PS_OUT FillPS(VSOutput input)
{
    PS_OUT output;
    output.Albedo = Material.Tint * Exposure;
    output.Normal = float4(normalize(input.Normal) * 0.5 + 0.5, Material.Gloss);
    return output;
}

PS_OUTZ FillDepthPS(VSOutput input)
{
    PS_OUTZ output;
    output.Albedo = Material.Tint * Material.Mix;
    output.Normal = float4(normalize(input.Normal) * 0.5 + 0.5, Material.Gloss);
    output.Depth  = float4(input.Depth, Material.Scroll, 1);
    return output;
}

technique10 GBuffer
{
    pass Fill
    {
        SetVertexShader(CompileShader(vs_4_0, FillVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, FillPS()));
    }
    pass FillWithDepth
    {
        SetVertexShader(CompileShader(vs_4_0, FillVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, FillDepthPS()));
    }
}
