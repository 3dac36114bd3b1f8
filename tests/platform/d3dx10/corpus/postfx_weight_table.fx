// Separable blur of the post chain. Sixteen tap weights packed four to a
// register; each tap reads its weight through an array view of its register.

Texture2D    g_Source;
SamplerState g_Linear { Filter = MIN_MAG_MIP_LINEAR; AddressU = Clamp; AddressV = Clamp; };

cbuffer cbBlur
{
    float4 g_Weights[4];     // 16 weights, 4 per register
    float2 g_TexelStep;
    int    g_Taps;
};

struct QuadVertex { float4 pos : SV_Position; float2 uv : TEXCOORD0; };

QuadVertex QuadVS(uint id : SV_VertexID)
{
    QuadVertex o;
    o.uv  = float2((id << 1) & 2, id & 2);
    o.pos = float4(o.uv * float2(2, -2) + float2(-1, 1), 0, 1);
    return o;
}

float TapWeight(int i)
{
    return ((float[4])(g_Weights[i / 4]))[i % 4];
}

float4 BlurPS(QuadVertex i) : SV_Target
{
    float4 sum = 0;
    [loop] for (int t = 0; t < g_Taps; ++t)
    {
        float w = TapWeight(t);
        sum += w * g_Source.Sample(g_Linear, i.uv + g_TexelStep * (t - g_Taps / 2));
    }
    float first[4] = (float[4])g_Weights[0];
    return sum + first[0] * 0;
}

technique10 Blur
{
    pass Horizontal
    {
        SetVertexShader(CompileShader(vs_4_0, QuadVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, BlurPS()));
    }
}
