// G-buffer written through an array of targets: the lighting passes index
// the same layout on the C++ side (target k holds layer k).
#define LAYERS 3

float4x4 mWVP;
float4   vLayerTint[LAYERS];

struct GBufferOut
{
    float4 layer[LAYERS] : SV_Target0;
};

float4 GBufferVS(float3 pos : POSITION) : SV_Position
{
    return mul(float4(pos, 1), mWVP);
}

GBufferOut GBufferPS(float4 pos : SV_Position)
{
    GBufferOut o;
    [unroll] for (int k = 0; k < LAYERS; ++k)
        o.layer[k] = vLayerTint[k] * (k + 1) / LAYERS;
    return o;
}

technique10 FillLayers
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, GBufferVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, GBufferPS()));
    }
}
