// Depth of field with a Poisson disc kernel.  The disc and the ring weights
// were pasted from the offline generator as plain scalar lists.

Texture2D SceneColour;
Texture2D SceneDepth;
SamplerState PointClamp  { Filter = MIN_MAG_MIP_POINT;  AddressU = Clamp; AddressV = Clamp; };
SamplerState LinearClamp { Filter = MIN_MAG_MIP_LINEAR; AddressU = Clamp; AddressV = Clamp; };

float  FocusDistance = 10.0;
float  FocusRange    = 4.0;
float  MaxBlurPixels = 8.0;
float2 InvViewport;
float2 NearFar = float2(0.1, 1000.0);

// 12 taps, at least 0.45 apart: x, y of two taps per row
const float4 PoissonDisc[6] = {
    -0.352, -0.698,   0.302, -0.855,
     0.072, -0.269,  -0.884,  0.015,
    -0.151,  0.654,   0.255,  0.895,
     0.717, -0.421,  -0.372,  0.171,
     0.589,  0.398,  -0.666,  0.544,
    -0.855, -0.519,   0.945,  0.094
};

static const float RingWeights[3] = { 1.0, 0.75, 0.5 };

float LinearDepth(float z)
{
    return NearFar.x * NearFar.y / (NearFar.y - z * (NearFar.y - NearFar.x));
}

float CircleOfConfusion(float2 uv)
{
    float d = LinearDepth(SceneDepth.SampleLevel(PointClamp, uv, 0).r);
    return saturate(abs(d - FocusDistance) / FocusRange);
}

struct QuadV2P
{
    float4 pos : SV_Position;
    float2 uv  : TEXCOORD0;
};

QuadV2P QuadVS(float2 pos : POSITION)
{
    QuadV2P o;
    o.pos = float4(pos, 0.5, 1);
    o.uv = pos * float2(0.5, -0.5) + 0.5;
    return o;
}

float4 DofPS(QuadV2P i) : SV_Target
{
    float coc = CircleOfConfusion(i.uv);
    float2 radius = coc * MaxBlurPixels * InvViewport;
    float4 sum = SceneColour.Sample(LinearClamp, i.uv);
    float  weight = 1;
    for (int t = 0; t < 6; t++)
    {
        float w = RingWeights[t / 2];
        sum += SceneColour.Sample(LinearClamp, i.uv + PoissonDisc[t].xy * radius) * w;
        sum += SceneColour.Sample(LinearClamp, i.uv + PoissonDisc[t].zw * radius) * w;
        weight += 2 * w;
    }
    return sum / weight;
}

float4 CocPS(QuadV2P i) : SV_Target
{
    return CircleOfConfusion(i.uv).xxxx;
}

technique10 DepthOfField
{
    pass Blur
    {
        SetVertexShader(CompileShader(vs_4_0, QuadVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, DofPS()));
    }
}

technique10 ShowCircleOfConfusion
{
    pass Coc
    {
        SetVertexShader(CompileShader(vs_4_0, QuadVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, CocPS()));
    }
}
