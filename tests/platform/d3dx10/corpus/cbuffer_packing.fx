// Constant buffers whose offsets were worked out by hand from Direct3D 10's
// packing rules; each variable's Offset annotation is where it must land.
struct Light
{
    float3 Position;
    float Range;
    float2 Cone;
};

struct Material
{
    float Gloss;
    Light Lights[2];
    float3 Tint;
};

cbuffer PerFrame
{
    float Time < int Offset = 0; >;
    float3 Wind < int Offset = 4; >;
    float Weights[2] < int Offset = 16; >;
    float Blend < int Offset = 36; >;
    float3x3 Basis < int Offset = 48; >;
    float Fade < int Offset = 92; >;
    row_major float2x3 Skew < int Offset = 96; >;
    float2 Jitter < int Offset = 128; >;
    float4x4 Bones[2] < int Offset = 144; >;
    float Exposure < int Offset = 272; >;
};

cbuffer PerObject
{
    float Scale < int Offset = 0; >;
    Light Key < int Offset = 16; >;
    float Ambient < int Offset = 48; >;
    Material Surface < int Offset = 64; >;
    float2 Bias < int Offset = 160; >;
};

float4 Tint < int Offset = 0; >;
float Gain < int Offset = 16; >;
float2 Shift < int Offset = 20; >;

float4 VS(float3 pos : POSITION) : SV_Position
{
    float3 p = mul(pos, Basis) * Scale + Wind * Time + Key.Position * Key.Range + Surface.Lights[1].Position;
    return mul(float4(p + float3(Skew[1].z, Jitter), Weights[1] + Blend), Bones[1]);
}

float4 PS() : SV_Target
{
    return Tint * Gain * Fade * Exposure + float4(Shift, Ambient, Surface.Tint.z + Bias.y);
}

technique10 Packed
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, VS()));
        SetPixelShader(CompileShader(ps_4_0, PS()));
    }
}
